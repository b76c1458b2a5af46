// The console program vanview4_interpreter: runs one project file without the GUI.

#include "Interpreter.h"
#include "Startup.h"

#include <engine/model/Singletons.h>

#include <orvek/navigation/Pose.h>

#include <singleapplication/singleapplication.h>


#include <exception>
#include <iostream>

using lumlab::interpreter::Interpreter;

namespace {

/// Exit codes: the program ran to its end; the command line did not let it start (or another
/// instance runs); the project could not be loaded, its devices could not be connected, or its run
/// did not reach its end (it failed, or a device disconnected).
enum ExitCode { ExitRan = 0, ExitCommandLine = 1, ExitNotRun = 2 };

} // namespace

int main(int argc, char* argv[]) {
    // One instance per user and program file. A second one greets the first and ends; it ends also
    // when the first is too busy to answer, since two instances would share the devices.
    SingleApplication application(argc, argv, true, SingleApplication::Mode::User);
    if (application.isSecondary()) {
        application.sendMessage("Hello", 5000);
        return ExitCommandLine;
    }

    lumlab::interpreter::chooseWorkingDirectory();

    Interpreter* interpreter = Interpreter::createInstance();
    if (!interpreter->parseCommandLine(argc, argv)) {
        Interpreter::destroyInstance();
        return ExitCommandLine;
    }

    // The console's output encoding is UTF-8 already: nothing to set.
    lumgen::singletons_init(nullptr, "UTF-8");
    interpreter->addPluginSearchPath();
    // The vision library would start here; the system has none yet.
    orvek::navigation::init();

    std::string userDirectory;
    interpreter->readIni(userDirectory);
    lumlab::interpreter::fillUserDirectory(userDirectory);

    int exitCode = ExitRan;
    try {
        interpreter->loadTypes();
    } catch (const std::exception& error) {
        std::cout << " failed: " << error.what() << std::endl;
        exitCode = ExitNotRun;
    }

    if (exitCode == ExitRan) {
        try {
            if (!interpreter->loadProject() || !interpreter->run())
                exitCode = ExitNotRun;
        } catch (const std::exception& error) {
            // Writing the set values or connecting a device failed beyond what the steps report.
            std::cout << std::endl << "Error: " << error.what() << std::endl;
            exitCode = ExitNotRun;
        }
        interpreter->disconnectDevices();
    }

    lumgen::singletons_done();
    Interpreter::destroyInstance();
    return exitCode;
}
