#pragma once

#include <orvek/qt/Handover.h>

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <string>
#include <utility>


namespace orvek {
namespace qt {
namespace log {
class Window;
} // namespace log
} // namespace qt
} // namespace orvek

namespace wirebench {
namespace project {
class Project;
class View;
} // namespace project
} // namespace wirebench

namespace vanview {

class TaskView;
class UpdateCheck;

namespace menu {
class Bar;
} // namespace menu
namespace toolbar {
class Bar;
} // namespace toolbar

/// The one top-level window of the GUI program (object name "MainWindow"): the active project's program
/// view in the middle, the tool bar, the menu bar, the messages window (docked at the bottom, hidden at
/// first) and a status bar. It connects the editor's application-wide actions to its slots, keeps the
/// title in step with the active project ("<name>[*] - <branded product name>"), shows errors of the
/// log as message boxes, keeps its geometry in the settings group "MainWindow", and asks before a
/// modified project is lost.
///
/// The file commands (new, open, recent file, save, save as) live in FileActions.cpp, the import and
/// export commands and the application-wide edit commands in ImportExport.cpp.
///
/// Threads: the GUI thread, except onLogMessage, which any thread may call.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Builds the window and makes a new project with the robot device the active one.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Enables or disables the tool bar, the central view and the menu bar together.
    void setControlsEnabled(bool enabled);
    /// The log receiver (warnings and above): posts the message to the window as a log event.
    void onLogMessage(int verbosity, const std::string& text);

    /// The active project's program view shown in the middle; null when there is none.
    wirebench::project::View* programView() const;
    /// Shows the view in the middle in place of the previous one (which is deleted).
    void setProgramView(wirebench::project::View* view);
    /// The page stack in the middle (the program view; the robot task pages join it later).
    TaskView* taskView() const { return taskView_; }
    toolbar::Bar* toolBar() const { return toolbar_; }
    menu::Bar* menus() const { return menuBar_; }
    orvek::qt::log::Window* messagesWindow() const { return messagesWindow_; }

    /// The settings keys of the remembered directories and export filters.
    static const char* const loadDirectoryKey;

public slots:
    // ---- project files (FileActions.cpp) ----
    /// Asks to save a modified project, stops every run, and makes a new project with the robot device
    /// the active one; with `restoreWindowState` the docks and tool bar keep their places.
    void on_newProjectAction_triggered(bool restoreWindowState = true);
    void on_openAction_triggered();
    void on_recentFilesTriggered(const QString& path);
    /// True when the project was written.
    bool on_saveAction_triggered();
    /// True when the project was written under the chosen name.
    bool on_saveAsAction_triggered();

    // ---- import, export and edit (ImportExport.cpp) ----
    void on_exportProgramAction_triggered();
    void on_exportProjectAction_triggered();
    void on_importSdfAction_triggered();
    void on_copyGlobalAction_triggered();
    void on_selectAllGlobalAction_triggered();
    void on_clearSelectionGlobalAction_triggered();

    // ---- the rest ----
    void on_quitAction_triggered();
    void on_options_triggered();
    void on_showAboutDialog_triggered();
    void on_onTheWeb_triggered();
    void on_update_triggered();
    void on_newSdf_triggered();
    void on_zoomIn_triggered();
    void on_zoomOut_triggered();
    void on_fit_triggered();
    void on_magnifier_toggled(bool enabled);
    void on_protect_triggered();
    void on_activeProjectChanged(wirebench::project::Project* project);
    void on_projectDisplayNameChanged(const QString& name, wirebench::project::Project* project);
    void on_project_wasModified(wirebench::project::Project* project);

protected:
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    /// Shows what onLogMessage handed over, in its order.
    void showPostedLogMessages();

private:
    /// An error or critical entry of the log becomes a message box; others are not shown here.
    void showLogMessage(int verbosity, const QString& text);
    void restoreGeometrySettings();
    void saveGeometrySettings();

    UpdateCheck* updateCheck_ = nullptr;
    TaskView* taskView_;
    toolbar::Bar* toolbar_;
    menu::Bar* menuBar_ = nullptr;
    orvek::qt::log::Window* messagesWindow_ = nullptr;
    QPointer<wirebench::project::View> programView_;
    unsigned long logReceiver_ = 0;
    orvek::qt::Handover<std::pair<int, QString>> postedLogMessages_;
};

/// The project manager's active project; null when no project is open.
wirebench::project::Project* activeProject();
/// Sets the title, the modified mark and the enabling of "&Save" and "Save &As..." from the active project.
void updateWindowTitle(MainWindow& window);
/// "VANTRO ® View 4.0.4" with the setting "forming" absent or "VantroView", else "WireBench ® 4.0.4".
QString brandedProductName(const MainWindow& window);
/// Asks whether to save a modified project (Save, Discard, Cancel); true when the caller may go on.
bool maybeSaveProject(MainWindow& window);
/// Opens a project file (an empty path does nothing); on failure the previous project stays.
void openProjectFile(MainWindow& window, const QString& path);
/// Adds a robot device ("Orvek GmbH Vantro") to the project; a missing type is reported.
void addRobotDevice(QWidget* parent, wirebench::project::Project* project);
/// "Vantro ® View Projects (*.tbpx *.tbp2)".
QString projectOpenFilter(const MainWindow& window);
/// The compressed, then the uncompressed project filter, joined by ";;".
QString projectSaveFilters(const MainWindow& window);

} // namespace vanview
