/*
 * Builds the program's main window and keeps it in step with the project manager. The constructor
 * connects the editor's application-wide actions and the manager's signals to slots, restores the
 * saved geometry, registers a log receiver and starts with a new project. Log messages may come
 * from any thread, so they are queued through a handover object and shown on the GUI thread, where
 * only errors and critical entries become message boxes. updateWindowTitle recomputes the title,
 * the modified mark and the save actions from the active project whenever the manager reports a
 * change. Closing asks about unsaved changes, stops executions, closes the program view and stores
 * the geometry before accepting.
 */
#include <app/gui/MainWindow.h>

#include <app/gui/Actions.h>
#include <app/gui/Menus.h>
#include <app/gui/ProtectDialog.h>
#include <app/gui/SplashScreen.h>
#include <app/gui/Toolbar.h>
#include <app/robottasks/TaskView.h>
#include <app/robottasks/UploadOptions.h>
#include <app/updates/UpdateCheck.h>

#include <editor/Actions.h>
#include <editor/HelpSystem.h>
#include <editor/gui/option/Dialog.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/views/View.h>

#include <lumutil/Log.h>

#include <orvek/qt/Desktop.h>
#include <orvek/qt/FileHistory.h>
#include <orvek/qt/Menu.h>
#include <orvek/qt/MessageBox.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/Window.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QSettings>
#include <QStatusBar>

namespace vanview {

const char* const MainWindow::loadDirectoryKey = "loadDirectory";

namespace {

// The page that on_onTheWeb_triggered opens: the first when the current translation language is
// "de", the second for any other language.
const char* const productPageGerman = "https://www.brandel.invalid/de/vantro-view";
const char* const productPageEnglish = "https://www.brandel.invalid/en/vantro-view";

} // namespace

// Every command slot below checks this for null before it touches a project, because the manager
// may have no active project.
wirebench::project::Project* activeProject() { return wirebench::project::Manager::singleton().activeProject(); }

// Declared here so that the constructor can call it before it builds any widget.
void initResources();

// The task view gets three of the program's own actions. postedLogMessages_ is bound to this
// window and to the slot name showPostedLogMessages, and that is how log messages queued from
// other threads reach the GUI thread.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      taskView_(new TaskView({Actions::singleton().uploadCurProj, Actions::singleton().updateVantro,
                              Actions::singleton().startFilezilla},
                             this)),
      toolbar_(new toolbar::Bar(this)), postedLogMessages_(this, "showPostedLogMessages") {
    initResources();
    setObjectName(QStringLiteral("MainWindow"));
    // Called only for its side effect: QMainWindow creates the status bar the first time it is
    // asked for it.
    statusBar();
    // Gives the window a title before any manager signal arrives. With no active project the title
    // is the branded name alone and both save actions are disabled.
    updateWindowTitle(*this);

    menuBar_ = new menu::Bar(this);
    setMenuWidget(menuBar_);
    addToolBar(toolbar_);

    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::VerticalTabs);

    wirebench::Actions& actions = wirebench::Actions::singleton();
    // The messages window is docked at the bottom and starts hidden; messagesWindowAction is what
    // shows it and hides it.
    messagesWindow_ = new orvek::qt::log::Window(actions.messagesWindowAction, this);
    messagesWindow_->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::BottomDockWidgetArea, messagesWindow_);
    messagesWindow_->hide();

    // Adding the action to the window keeps its shortcut active while the window has focus, even
    // though no menu built here lists it.
    addAction(actions.disableMagnifierAction);

    // The menu action always passes true; the constructor's own call further down passes false.
    connect(actions.newProjectAction, &QAction::triggered, this, [this] { on_newProjectAction_triggered(true); });
    connect(actions.quitAction, &QAction::triggered, this, &MainWindow::on_quitAction_triggered);
    connect(actions.openAction, &QAction::triggered, this, &MainWindow::on_openAction_triggered);
    connect(actions.saveAction, &QAction::triggered, this, &MainWindow::on_saveAction_triggered);
    connect(actions.saveAsAction, &QAction::triggered, this, &MainWindow::on_saveAsAction_triggered);
    connect(actions.importSdfAction, &QAction::triggered, this, &MainWindow::on_importSdfAction_triggered);
    connect(actions.exportProgramAction, &QAction::triggered, this, &MainWindow::on_exportProgramAction_triggered);
    connect(actions.exportProjectAction, &QAction::triggered, this, &MainWindow::on_exportProjectAction_triggered);
    connect(actions.copyGlobalAction, &QAction::triggered, this, &MainWindow::on_copyGlobalAction_triggered);
    connect(actions.selectAllGlobalAction, &QAction::triggered, this,
            &MainWindow::on_selectAllGlobalAction_triggered);
    connect(actions.clearSelectionGlobalAction, &QAction::triggered, this,
            &MainWindow::on_clearSelectionGlobalAction_triggered);
    connect(actions.optionsAction, &QAction::triggered, this, &MainWindow::on_options_triggered);
    connect(actions.aboutAction, &QAction::triggered, this, &MainWindow::on_showAboutDialog_triggered);
    connect(actions.onTheWebAction, &QAction::triggered, this, &MainWindow::on_onTheWeb_triggered);
    connect(actions.updateAction, &QAction::triggered, this, &MainWindow::on_update_triggered);
    connect(&orvek::qt::FileHistory::singleton(), &orvek::qt::FileHistory::triggered, this,
            &MainWindow::on_recentFilesTriggered);
    connect(actions.newSdfAction, &QAction::triggered, this, &MainWindow::on_newSdf_triggered);
    connect(actions.zoomInAction, &QAction::triggered, this, &MainWindow::on_zoomIn_triggered);
    connect(actions.zoomOutAction, &QAction::triggered, this, &MainWindow::on_zoomOut_triggered);
    connect(actions.fitAction, &QAction::triggered, this, &MainWindow::on_fit_triggered);
    // Uses toggled rather than triggered, so the slot receives the new checked state.
    connect(actions.magnifierAction, &QAction::toggled, this, &MainWindow::on_magnifier_toggled);
    connect(actions.protectAction, &QAction::triggered, this, &MainWindow::on_protect_triggered);
    wirebench::project::Manager& manager = wirebench::project::Manager::singleton();
    connect(&manager, &wirebench::project::Manager::activeProjectChanged, this, &MainWindow::on_activeProjectChanged);
    connect(&manager, &wirebench::project::Manager::projectDisplayNameChanged, this,
            &MainWindow::on_projectDisplayNameChanged);
    connect(&manager, &wirebench::project::Manager::projectWasModified, this, &MainWindow::on_project_wasModified);

    // Runs before the first project is made. The defaults are 400x400 at (200, 200) when nothing
    // has been saved yet.
    restoreGeometrySettings();

    // Only warnings and more severe entries reach the receiver. The lambda may run on any thread,
    // so onLogMessage only queues the text. The id is kept so that the destructor can deregister
    // it.
    logReceiver_ = lumutil::Log::singleton().registerReceiver(
        [this](lumutil::Log::LogMessageVerbosity verbosity, const std::string& text) { onLogMessage(verbosity, text); },
        lumutil::Log::Warning);

    on_newProjectAction_triggered(false);

    wirebench::HelpSystem::singleton().setMainWindow(this);
    // The task view can request that the controls be disabled while one of its tasks runs, and
    // enabled again afterwards.
    connect(taskView_, &TaskView::controlsEnabledRequested, this, &MainWindow::setControlsEnabled);
    setCentralWidget(taskView_);
}

// The receiver is deregistered first, so that no log callback can reach the window while it is
// being torn down.
MainWindow::~MainWindow() {
    lumutil::Log::singleton().deregisterReceiver(logReceiver_);
    // The view takes its project along, and the tool bar and menus follow the change of the active
    // project: they must still be whole then.
    delete programView_.data();
    // Pending log events for this window are dropped with it.
    QCoreApplication::removePostedEvents(this, orvek::qt::log::Log::MessageReceivedEvent::EventType);
}

// Returns null once the view has been destroyed, because programView_ is a QPointer.
wirebench::project::View* MainWindow::programView() const { return programView_.data(); }

void MainWindow::setProgramView(wirebench::project::View* view) {
    // The task view takes the old view out of its stack and unchecks the task actions.
    taskView_->setProjectView(view);
    // The delete comes after the task view has let go of the view. Deleting null does nothing, and
    // a view destroyed elsewhere reads as null here.
    delete programView_.data();
    programView_ = view;
}

void MainWindow::setControlsEnabled(bool enabled) {
    toolbar_->setEnabled(enabled);
    taskView_->setTasksEnabled(enabled);
    menuBar_->setEnabled(enabled);
}

// ---- the log ----

void MainWindow::onLogMessage(int verbosity, const std::string& text) {
    // May run on any thread. The text is converted from the local 8-bit encoding and queued for
    // showPostedLogMessages.
    postedLogMessages_.post({verbosity, QString::fromLocal8Bit(text.c_str())});
}

void MainWindow::showPostedLogMessages() {
    // take() empties the queue, so each message is shown once and in the order it was posted.
    for (const auto& [verbosity, text] : postedLogMessages_.take())
        showLogMessage(verbosity, text);
}

void MainWindow::customEvent(QEvent* event) {
    // Other custom event types are dropped here without reaching the base class.
    if (event->type() != orvek::qt::log::Log::MessageReceivedEvent::EventType)
        return;
    // The type check above is what makes this downcast valid.
    const auto* message = static_cast<orvek::qt::log::Log::MessageReceivedEvent*>(event);
    showLogMessage(message->verbosity(), message->text());
}

void MainWindow::showLogMessage(int verbosity, const QString& text) {
    // Warnings pass the receiver's threshold but are not shown here; only Error and Critical open
    // a box.
    if (verbosity == orvek::qt::log::Log::Error || verbosity == orvek::qt::log::Log::Critical)
        orvek::qt::MessageBox::critical(this, tr("Error"), text, QMessageBox::Ok);
}

// ---- title, geometry, closing ----

QString brandedProductName(const MainWindow&) {
    // An absent setting counts as "VantroView", which selects the first pattern.
    const QString forming = QSettings().value("forming", "VantroView").toString();
    const QString pattern = forming == QLatin1String("VantroView") ? QStringLiteral("VANTRO %1 View %2.%3.%4")
                                                                    : QStringLiteral("WireBench %1 %2.%3.%4");
    // %1 receives the registered sign U+00AE, and %2, %3 and %4 receive 4, 0 and 4, so the title
    // ends in "4.0.4".
    return pattern.arg(QChar(0x00AE)).arg(4).arg(0).arg(4);
}

void updateWindowTitle(MainWindow& window) {
    wirebench::Actions& actions = wirebench::Actions::singleton();
    if (wirebench::project::Project* project = activeProject()) {
        // Qt replaces "[*]" with "*" only while the window is marked modified. For example, a
        // modified project "Line1" gives "Line1* - " followed by the branded name.
        window.setWindowTitle(QStringLiteral("%1[*] - %2").arg(project->displayName(), brandedProductName(window)));
        window.setWindowModified(project->isModified());
        // Save is enabled only for unsaved changes; Save As is enabled whenever a project is
        // active.
        actions.saveAction->setEnabled(project->isModified());
        actions.saveAsAction->setEnabled(true);
    } else {
        window.setWindowTitle(brandedProductName(window));
        window.setWindowModified(false);
        actions.saveAction->setEnabled(false);
        actions.saveAsAction->setEnabled(false);
    }
}

// These three slots ignore their arguments and recompute everything from the active project.
void MainWindow::on_activeProjectChanged(wirebench::project::Project*) { updateWindowTitle(*this); }

void MainWindow::on_projectDisplayNameChanged(const QString&, wirebench::project::Project*) {
    updateWindowTitle(*this);
}

void MainWindow::on_project_wasModified(wirebench::project::Project*) { updateWindowTitle(*this); }

void MainWindow::restoreGeometrySettings() {
    QSettings settings;
    settings.beginGroup(QStringLiteral("MainWindow"));
    resize(settings.value("size", QSize(400, 400)).toSize());
    move(settings.value("pos", QPoint(200, 200)).toPoint());
    // Version 0 matches saveState(0). A missing key gives an empty array, which restoreState
    // rejects, leaving the default layout.
    restoreState(settings.value("state").toByteArray(), 0);
    settings.endGroup();
}

void MainWindow::saveGeometrySettings() {
    QSettings settings;
    settings.beginGroup(QStringLiteral("MainWindow"));
    settings.setValue("size", size());
    settings.setValue("pos", pos());
    settings.setValue("state", saveState(0));
    settings.endGroup();
}

bool maybeSaveProject(MainWindow& window) {
    // The window's modified mark is the test, and updateWindowTitle keeps that mark in step with
    // the active project.
    if (!window.isWindowModified())
        return true;
    const QMessageBox::StandardButton answer = orvek::qt::MessageBox::warning(
        &window, brandedProductName(window), MainWindow::tr("The project has been modified.\nDo you want to save your changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Save)
        return window.on_saveAction_triggered();
    // Cancel, or closing the box without a choice, returns false.
    return answer == QMessageBox::Discard;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!maybeSaveProject(*this)) {
        event->ignore();
        return;
    }
    // Executions are stopped before the program view is closed.
    wirebench::project::Manager::singleton().terminateExecutions();
    if (programView_)
        programView_->close();
    // The geometry is saved while the docks are still open, so the saved state records which docks
    // were visible; closing them afterwards would record them as hidden.
    saveGeometrySettings();
    event->accept();
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        dock->close();
}

// ---- other commands ----

void MainWindow::on_quitAction_triggered() { close(); }

void MainWindow::on_showAboutDialog_triggered() {
    AboutScreen about(this);
    about.setWindowTitle(brandedProductName(*this));
    orvek::qt::execDialog(about);
}

void MainWindow::on_onTheWeb_triggered() {
    const bool german = orvek::qt::translation::Manager::singleton().currentLanguage() == QLatin1String("de");
    orvek::qt::openUrl(QUrl(QString::fromLatin1(german ? productPageGerman : productPageEnglish)));
}

void MainWindow::on_update_triggered() {
    // Created once, on first use, as a child of the window, and reused for each later check.
    if (!updateCheck_)
        updateCheck_ = new UpdateCheck(this);
    updateCheck_->on_update_triggered();
}

void MainWindow::on_options_triggered() {
    // The dialog is modeless and deletes itself when closed, so each use of the action builds a
    // fresh dialog with the upload options page.
    auto* dialog = new wirebench::gui::option::Dialog(this, wirebench::Actions::singleton().optionsAction);
    dialog->addPage(new uploader::Options);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void MainWindow::on_protect_triggered() {
    ProtectDialog dialog(this);
    orvek::qt::execDialog(dialog);
}

void MainWindow::on_newSdf_triggered() {
    // Each view command does nothing unless a project is active and a program view exists.
    if (activeProject() && programView())
        programView()->newSdf(wirebench::sfc::model::modelIndex);
}

void MainWindow::on_zoomIn_triggered() {
    if (activeProject() && programView())
        programView()->zoomIn();
}

void MainWindow::on_zoomOut_triggered() {
    if (activeProject() && programView())
        programView()->zoomOut();
}

void MainWindow::on_fit_triggered() {
    if (activeProject() && programView())
        programView()->fit();
}

void MainWindow::on_magnifier_toggled(bool enabled) {
    if (activeProject() && programView())
        programView()->setMagnifierEnabled(enabled);
}

} // namespace vanview
