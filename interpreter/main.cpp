// The console program vanview4_interpreter: runs one project file without the GUI.

#include "Interpreter.h"
#include "TerminationSignals.h"

#include <startup/Startup.h>

#include <engine/model/Singletons.h>

#include <orvek/cv/Init.h>

#include <singleapplication/singleapplication.h>

#include <exception>
#include <iostream>

using lumlab::interpreter::Interpreter;
using lumlab::interpreter::TerminationSignals;

namespace {

/// Exit codes: the program ran to its end; the command line did not let it start (or another
/// instance runs); the project could not be loaded, its devices could not be connected, or its run
/// did not reach its end (it failed, or a device disconnected). A program ended by SIGINT or SIGTERM
/// exits with 128 plus the signal's number (TerminationSignals).
enum ExitCode { ExitRan = 0, ExitCommandLine = 1, ExitNotRun = 2 };

/// Loads the types and the project, runs it and disconnects the devices; the exit code. An interrupt
/// or a termination signal ends what is going on as a termination does.
int loadAndRun(Interpreter& interpreter) {
    TerminationSignals terminationSignals([&interpreter](int signal) { interpreter.requestEnd(signal); });

    int exitCode = ExitRan;
    try {
        interpreter.loadTypes();
    } catch (const std::exception& error) {
        std::cout << " failed: " << error.what() << std::endl;
        exitCode = ExitNotRun;
    }

    if (exitCode == ExitRan && !interpreter.endRequested()) {
        try {
            if (!interpreter.loadProject() || !interpreter.run())
                exitCode = ExitNotRun;
        } catch (const std::exception& error) {
            // Writing the set values or connecting a device failed beyond what the steps report.
            std::cout << std::endl << "Error: " << error.what() << std::endl;
            exitCode = ExitNotRun;
        }
        interpreter.disconnectDevices();
    }

    lumgen::singletons_done();
    if (const int signal = terminationSignals.received())
        return TerminationSignals::exitCodeFor(signal);
    return exitCode;
}

} // namespace

int main(int argc, char* argv[]) {
    // Before any thread starts, so that every thread leaves the two signals to the watching one.
    TerminationSignals::block();

    // One instance per user and program file. A second one greets the first and ends; it ends also
    // when the first is too busy to answer, since two instances would share the devices. It says why
    // on standard error, which a script reads along with the exit code.
    SingleApplication application(argc, argv, true, SingleApplication::Mode::User);
    if (application.isSecondary()) {
        application.sendMessage("Hello", 5000);
        std::cerr << "Another instance of this program runs for this user; this one ends without doing anything."
                  << std::endl;
        return ExitCommandLine;
    }

    lumlab::startup::chooseWorkingDirectory();

    Interpreter* interpreter = Interpreter::createInstance();
    if (!interpreter->parseCommandLine(argc, argv)) {
        Interpreter::destroyInstance();
        return ExitCommandLine;
    }

    // The console's output encoding is UTF-8 already: nothing to set.
    lumgen::singletons_init(nullptr, "UTF-8");
    interpreter->addPluginSearchPath();
    // The vision library; the navigation layer's types come with the engine's start-up.
    orvek::cv::init();

    std::string userDirectory;
    interpreter->readIni(userDirectory);
    lumlab::startup::fillUserDirectory(userDirectory);

    const int exitCode = loadAndRun(*interpreter);
    Interpreter::destroyInstance();
    return exitCode;
}
