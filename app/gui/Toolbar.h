#pragma once

#include <QToolBar>
#include <QWidget>

namespace wirebench {
namespace project {
class Device;
class Project;
} // namespace project
} // namespace wirebench

namespace vanview {
namespace toolbar {

/// The placeholder of the robot's slot: "No Vantro available" between two stretches.
class DummyVantroWidget : public QWidget {
    Q_OBJECT

public:
    explicit DummyVantroWidget(QWidget* parent = nullptr);
    ~DummyVantroWidget() override;
};

/// The brand logo at the right end of the tool bar: the firm's logo linking to its product page when
/// the setting "forming" is "VantroView" (also when absent), otherwise the maker's logo linking to the
/// maker's page.
class Brandel : public QWidget {
    Q_OBJECT

public:
    explicit Brandel(QWidget* parent = nullptr);
    ~Brandel() override;

    /// The web pages the two logos link to.
    static const char* const productPage;
    static const char* const makerPage;
};

/// The main window's tool bar: new project, new subprogram, open, save; the active project's four
/// execution actions (disabled placeholders without a project); the magnifier; the program upload; the
/// robot's slot (the "toolbar" widget of the active project's first robot device, or the placeholder);
/// the brand logo. It follows the active project and the devices added to or removed from it, and its
/// visibility follows the checkable "Toolbar" action (and checks or unchecks it when shown or hidden by
/// other means).
///
/// Threads: GUI thread only.
class Bar : public QToolBar {
    Q_OBJECT

public:
    explicit Bar(QWidget* parent = nullptr);
    ~Bar() override;

    /// The four execution actions shown now (the project's or the own placeholders).
    QAction* shownStartAllAction() const { return startAllAction_; }
    QAction* shownStartAction() const { return startAction_; }
    QAction* shownSuspendAction() const { return suspendAction_; }
    QAction* shownTerminateAction() const { return terminateAction_; }
    QAction* executionSeparator() const { return executionSeparator_; }
    QAction* placeholderAction() const { return placeholderAction_; }
    QAction* brandAction() const { return brandAction_; }
    /// The tool-bar action of the inserted robot widget; null when none.
    QAction* robotWidgetAction() const { return robotWidgetAction_; }
    /// The robot device whose widget was looked up for the shown project; null when none.
    wirebench::project::Device* robotDevice() const { return robotDevice_; }

public slots:
    void on_showToolbar_triggered();
    void translate();
    void on_activeProjectChanged(wirebench::project::Project* project);
    void on_projectDeviceAdded(wirebench::project::Device* device, wirebench::project::Project* project);
    void on_projectDeviceRemoved(wirebench::project::Device* device, wirebench::project::Project* project);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /// Puts the robot widget of the device (or, without one, of the project's first robot device) in
    /// the robot's slot, unless a robot device was found already.
    void showRobotToolbarWidget(wirebench::project::Device* device);
    void resetRobotSlot();

    QAction* ownStartAction_;
    QAction* ownStartAllAction_;
    QAction* ownSuspendAction_;
    QAction* ownTerminateAction_;
    QAction* startAction_;
    QAction* startAllAction_;
    QAction* suspendAction_;
    QAction* terminateAction_;
    QAction* executionSeparator_ = nullptr;
    QAction* robotWidgetAction_ = nullptr;
    QAction* brandAction_ = nullptr;
    wirebench::project::Project* project_ = nullptr;
    wirebench::project::Device* robotDevice_ = nullptr;
    QAction* placeholderAction_ = nullptr;
};

} // namespace toolbar
} // namespace vanview
