// The GUI program vanview4: start-up, command line, autostart and shut-down.
#include <app/gui/GuiStartup.h>
#include <app/gui/MainWindow.h>
#include <app/gui/RunReport.h>
#include <app/gui/SplashScreen.h>
#include <app/gui/Version.h>

#include <editor/EditorStartup.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>

#include <orvek/cv/Init.h>
#include <orvek/navigation/Pose.h>
#include <orvek/qt/MessageBox.h>

#include <startup/Startup.h>

#include <QApplication>

#include <cstdlib>
#include <exception>
#include <memory>

namespace {

/// Ends the process at once after a failure that escaped start-up, the event loop or the shut-down.
[[noreturn]] void fail(const QString& text) {
    orvek::qt::MessageBox::critical(nullptr, QObject::tr("Error"), text);
    // std::_Exit ends the process without running destructors or atexit handlers, so no singleton
    // teardown runs after the failure.
    std::_Exit(-1);
}

int run(QApplication& application, const vanview::CommandLine& commandLine) {
    // The splash screen is created first because singletons_init is given it as its observer; it
    // is reset last, after singletons_done.
    auto splash = std::make_unique<vanview::SplashScreen>();
    wirebench::readIni(QStringLiteral("vanview2.ini"));
    vanview::initSettings(QStringLiteral("vanview2.ini"));
    vanview::setupUserDirectory();
    wirebench::singletons_init(splash.get(), vanview::majorVersion);
    orvek::cv::init();
    orvek::navigation::init();

    // It is shown before loadSystem so that the "Loading" messages from type registration are
    // visible.
    splash->show();
    wirebench::loadSystem(vanview::majorVersion);

    auto window = std::make_unique<vanview::MainWindow>();
    vanview::openProjectFile(*window, commandLine.projectPath);

    wirebench::project::Project* project = wirebench::project::Manager::singleton().activeProject();
    // exitAfterRun is called before autostart so that its start clock and polling are already
    // running when the run begins.
    if (commandLine.autostart && project && !project->isEmpty()) {
        vanview::exitAfterRun(*project);
        vanview::autostart(*project);
    }

    window->show();
    // finish hides the splash screen once the main window is shown.
    splash->finish(window.get());
    const int result = application.exec();

    // Teardown is the reverse of start-up: the window first, then the settings and the singletons,
    // and the splash screen last because the singletons hold it as their observer.
    window.reset();
    wirebench::writeIni();
    wirebench::singletons_done();
    splash.reset();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    // This attribute only takes effect if it is set before the QApplication is constructed.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvek GmbH"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("orvek.invalid"));
    QCoreApplication::setApplicationName(vanview::applicationName());

    lumlab::startup::chooseWorkingDirectory();

    vanview::CommandLine commandLine;
    // A non-zero code ends the program before anything else is set up; zero goes on to run.
    if (const int code = vanview::readCommandLine(QCoreApplication::arguments(), &commandLine))
        return code;

    // Any exception from start-up, the event loop or shut-down ends in fail, which shows a message
    // box and exits with -1.
    try {
        return run(application, commandLine);
    } catch (const std::exception& error) {
        fail(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        fail(QStringLiteral("Unkown exception"));
    }
}
