#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QValidator>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;

namespace vanview {

namespace uploader {
class View;
} // namespace uploader
namespace updater {
class View;
} // namespace updater

/// The GUI program's three robot task actions (vanview::Actions owns them): "Upload project" and
/// "Software update", checkable and exclusive, switch between the project view and the task page's upload
/// or update tab; "Filezilla FTP Client" starts the FTP client. None of them is owned by the pages.
struct TaskActions {
    QAction* uploadCurProj = nullptr;
    QAction* updateVantro = nullptr;
    QAction* startFilezilla = nullptr;
};

/// Accepts every text without white space (the empty text too); a text with white space is Intermediate,
/// never Invalid.
class IpValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

/// The tab widget of the robot task page.
class VantroTaskTabWidget : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;
};

/// The robot task page: the robot's network address above the tabs "Project" (leads back to the project
/// view), "Upload" (uploader::View) and "Update" (updater::View). The page passes an acceptable address
/// on to both robot pages (ipAddressChanged) and a rejected one as invalidIPAddress; it stores no address
/// itself. When it is shown with an empty, enabled address field it takes the host of the active project's
/// robot device. It also starts the FTP client program (setting "vantro/ftpClient", default "filezilla").
///
/// Threads: GUI thread only.
class VantroTask : public QWidget {
    Q_OBJECT
public:
    explicit VantroTask(const TaskActions& actions, QWidget* parent = nullptr);
    ~VantroTask() override;

    /// Enables or disables the tab bar, the address field and the upload page, and the update page's tools.
    void setPagesEnabled(bool enabled);

    QLineEdit* addressEdit() const { return addressEdit_; }
    VantroTaskTabWidget* tabWidget() const { return tabWidget_; }
    uploader::View* uploadView() const { return uploadView_; }
    updater::View* updateView() const { return updateView_; }

signals:
    /// The user left the task page for the project view.
    void back();
    void invalidIPAddress(const QString& address);
    void ipAddressChanged(const QString& address);

public slots:
    void setIpAddressLineEditEnabled(bool enable);
    void translate();
    /// Checked shows the upload tab; unchecked leaves the page (back).
    void on_uploadCurProj_triggered(bool checked);
    /// Checked shows the update tab; unchecked leaves the page (back).
    void on_updateVantro_triggered(bool checked);
    /// Starts the FTP client program detached; a program that cannot be started is reported in a box
    /// naming what was tried.
    void on_startFilezilla_triggered(bool checked);
    void on_ipAddressLineEdit_editingFinished();
    /// The "Project" tab unchecks both task actions and leaves the page (back).
    void on_tabWidget_currentChanged(int index);

protected:
    /// Fills an empty, enabled address field from the active project's robot device.
    void showEvent(QShowEvent* event) override;

private:
    void uncheckTaskActions();

    TaskActions actions_;
    QLabel* addressLabel_;
    QLineEdit* addressEdit_;
    VantroTaskTabWidget* tabWidget_;
    uploader::View* uploadView_;
    updater::View* updateView_;
};

/// The central area of the main window: a page stack with the project view of the open project and the
/// robot task page (VantroTask). The two checkable task actions switch to the task page; leaving it (the
/// "Project" tab, unchecking the action, a new project view) returns to the project view and unchecks both.
///
/// The main window makes it its central widget, hands it each new project view (setProjectView), enables
/// or disables it with setTasksEnabled, and connects controlsEnabledRequested to its setControlsEnabled.
///
/// Threads: GUI thread only.
class TaskView : public QStackedWidget {
    Q_OBJECT
public:
    explicit TaskView(const TaskActions& actions, QWidget* parent = nullptr);
    ~TaskView() override;

    /// Shows the new project view in place of the previous one (which is taken out of the stack, not
    /// deleted) and unchecks the task actions.
    void setProjectView(QWidget* projectView);
    /// Enables or disables the project view and the task page's pages.
    void setTasksEnabled(bool enabled);

    QWidget* projectView() const { return projectView_; }
    VantroTask* vantroTask() const { return vantroTask_; }

signals:
    /// The software update page asks for the main window's controls to be enabled or disabled while an
    /// action runs (connect to vanview::MainWindow::setControlsEnabled).
    void controlsEnabledRequested(bool enabled);

public slots:
    /// Shows the project view (when there is one) and unchecks the task actions.
    void on_back();
    void on_uploadCurProj_triggered(bool checked);
    void on_updateVantro_triggered(bool checked);

protected:
    /// Closes the project view first.
    void closeEvent(QCloseEvent* event) override;

private:
    void uncheckTaskActions();

    TaskActions actions_;
    QPointer<QWidget> projectView_;
    VantroTask* vantroTask_;
};

} // namespace vanview
