// The main window's project file commands: new, open, recent file, save and save as, and the one
// operation that opens a project file (the open command, the recent-file list and the command line).
#include <app/gui/MainWindow.h>

#include <app/gui/GuiStartup.h>

#include <editor/device/DeviceTypeRegistry.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/views/View.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Project.h>
#include <engine/sdf/Model.h>

#include <orvek/qt/FileDialog.h>
#include <orvek/qt/FileHistory.h>
#include <orvek/qt/MessageBox.h>
#include <orvek/qt/log/Log.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>

namespace vanview {

namespace {

// XML id used to look up the robot device type in the engine's registry when a new project is
// made.
const char* const robotTypeId = "Orvek GmbH Vantro";

// Last folder a project was opened from or saved to; both openProjectFile and save as write this
// key.
QString loadDirectory() { return QSettings().value(MainWindow::loadDirectoryKey).toString(); }

/// Makes a view for the project and shows it in place of the window's previous one.
wirebench::project::View* showNewView(MainWindow& window, wirebench::project::Project* project) {
    auto* view = new wirebench::project::View(project);
    window.setProgramView(view);
    return view;
}

} // namespace

// One filter entry covering both the compressed and the uncompressed suffix; U+00AE, the
// registered sign, is inserted into the translated text.
QString projectOpenFilter(const MainWindow&) {
    return MainWindow::tr("Vantro %1 View Projects").arg(QChar(0x00AE)) + QStringLiteral(" (*.tbpx *.tbp2)");
}

// Two entries, compressed first, separated by ";;" as Qt file dialogs expect.
QString projectSaveFilters(const MainWindow&) {
    return MainWindow::tr("Compressed Vantro %1 View Projects (*.%2)").arg(QChar(0x00AE)).arg(QStringLiteral("tbpx")) +
           QStringLiteral(";;") +
           MainWindow::tr("Uncompressed Vantro %1 View Projects (*.%2)").arg(QChar(0x00AE)).arg(QStringLiteral("tbp2"));
}

// Each failure, an unknown type or an instance that cannot be created, shows a critical box and
// leaves the project without the device; the caller gets no result.
void addRobotDevice(QWidget* parent, wirebench::project::Project* project) {
    const auto type = lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(util::XmlString(robotTypeId));
    if (!type) {
        orvek::qt::MessageBox::critical(parent, MainWindow::tr("Error"), MainWindow::tr("Could not find Vantro device."));
        return;
    }
    const QString name = wirebench::device::DeviceTypeRegistry::singleton().deviceTypeDisplayName(type->getId());
    const auto instance = type->createDeviceInstance(
        project->lumgenProject().get(), util::XmlString((name.isEmpty() ? QStringLiteral("Vantro") : name).toStdString()));
    if (!instance) {
        orvek::qt::MessageBox::critical(parent, MainWindow::tr("Error"), MainWindow::tr("Could not load Vantro device."));
        return;
    }
    project->addDevice(wirebench::project::Device::create(instance, project));
}

void MainWindow::on_newProjectAction_triggered(bool restoreWindowState) {
    // Taken before the view is replaced, so the window layout can be put back afterwards when
    // restoreWindowState is set.
    const QByteArray state = saveState(0);
    // The question comes first: a user who cancels it keeps the running program.
    if (activeProject() && !maybeSaveProject(*this))
        return;
    wirebench::project::Manager& manager = wirebench::project::Manager::singleton();
    // Running programs of the old project are stopped before the new project is created and shown.
    manager.terminateExecutions();
    wirebench::project::Project* project = manager.createNewProject();
    addRobotDevice(this, project);
    wirebench::project::View* view = showNewView(*this, project);
    const auto& engine = project->lumgenProject();
    // Raises the first program model as a tab when the new project already has one.
    if (engine->getSDFModelsBegin() != engine->getSDFModelsEnd())
        view->on_raiseView(std::dynamic_pointer_cast<lumgen::sdf::Model>(*engine->getSDFModelsBegin()), true);
    // Cleared after the device is added and the tab raised, so the new project starts with no
    // unsaved layout change.
    project->setLayoutModified(false);
    if (restoreWindowState) {
        // Pending events are processed first, so the restored state is applied after the new
        // view's queued updates.
        QCoreApplication::processEvents();
        restoreState(state, 0);
    }
}

void MainWindow::on_openAction_triggered() {
    const QString path = orvek::qt::getOpenFileName(this, tr("Open Project"), loadDirectory(), projectOpenFilter(*this));
    // The path is asked for before the save question, so a cancelled file dialog asks nothing.
    if (!path.isEmpty() && maybeSaveProject(*this))
        openProjectFile(*this, path);
}

void MainWindow::on_recentFilesTriggered(const QString& path) {
    // Without an active project nothing needs saving, so the file opens directly.
    if (!activeProject() || maybeSaveProject(*this))
        openProjectFile(*this, path);
}

// A missing file or a failed load each end with a message box and leave the current project
// untouched. On success the old executions stop, the tabs saved in the file are raised, and the
// folder, the recent-file list and the log are updated.
void openProjectFile(MainWindow& window, const QString& path) {
    // Started before all checks, so the logged time covers the load, the tab raising and the state
    // restore.
    QElapsedTimer timer;
    timer.start();
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        orvek::qt::MessageBox::information(
            &window, applicationName(),
            MainWindow::tr("The file %1 could not be found. Please check whether the filename is correct and try again.")
                .arg(path));
        return;
    }
    wirebench::project::Manager& manager = wirebench::project::Manager::singleton();
    wirebench::project::Project::TabMap tabs;
    int currentTab = -1;
    // Fills tabs and currentTab from the file; currentTab stays -1 when the file names no current
    // tab.
    wirebench::project::Project* project = manager.createProjectFromFile(QFileInfo(path), &tabs, &currentTab);
    if (!project) {
        orvek::qt::MessageBox::warning(
            &window, brandedProductName(window),
            MainWindow::tr("The file %1 failed to load. Please see the message window for details.").arg(path));
        return;
    }
    // Executions are stopped only after a successful load, so a failed open leaves the running
    // project as it was.
    manager.terminateExecutions();
    const QByteArray state = window.saveState(0);
    wirebench::project::View* view = showNewView(window, project);
    {
        // The hold lives only for this block, covering the raising of the saved tabs and the
        // choice of the current one.
        const wirebench::project::View::PageHold hold(*view);
        for (auto it = tabs.begin(); it != tabs.end(); ++it)
            view->on_raiseView(it.value(), true);
        // Checked against the tabs actually present; for example, a saved index 3 with only 2 tabs
        // keeps the view's own current tab.
        if (currentTab >= 0 && currentTab < view->count())
            view->setCurrentIndex(currentTab);
    }
    const QFileInfo file(path);
    // Read back by loadDirectory for the next open and save dialogs.
    QSettings().setValue(MainWindow::loadDirectoryKey, file.absolutePath());
    orvek::qt::FileHistory::singleton().add(file.absoluteFilePath());
    QCoreApplication::processEvents();
    window.restoreState(state, 0);
    // Cleared last so the loaded project starts with no unsaved layout change.
    project->setLayoutModified(false);
    if (orvek::qt::log::Log* log = orvek::qt::log::Log::instance())
        log->log(QStringLiteral("Opened %1 in %2 msecs").arg(path).arg(timer.elapsed()));
}

bool MainWindow::on_saveAction_triggered() {
    wirebench::project::Project* project = activeProject();
    if (!project)
        return false;
    // A project never written to a file goes through save as, and its result is returned.
    if (!project->fileInfo().exists())
        return on_saveAsAction_triggered();
    if (!project->save())
        return false;
    orvek::qt::FileHistory::singleton().add(project->fileInfo().absoluteFilePath());
    return true;
}

bool MainWindow::on_saveAsAction_triggered() {
    wirebench::project::Project* project = activeProject();
    if (!project)
        return false;
    QString name =
        orvek::qt::getSaveFileName(nullptr, tr("Save Project As"), loadDirectory(), projectSaveFilters(*this));
    if (name.isEmpty())
        return false;
    // The check is case-sensitive: "proj.TBPX" becomes "proj.TBPX.tbpx", and a name with no suffix
    // gets the compressed one.
    if (!name.endsWith(QLatin1String(".tbpx")) && !name.endsWith(QLatin1String(".tbp2")))
        name += QStringLiteral(".tbpx");
    const QFileInfo file(name);
    // A failed save leaves the history and the remembered folder unchanged.
    if (!project->saveAs(file))
        return false;
    orvek::qt::FileHistory::singleton().add(file.absoluteFilePath());
    QSettings().setValue(loadDirectoryKey, file.absolutePath());
    return true;
}

} // namespace vanview
