// The console program vanview4_codegen: generates the C source tree of one project file for an
// embedded target (or the host) without the GUI.

#include "CodeGeneration.h"
#include "CodegenOptions.h"

#include <startup/Console.h>
#include <startup/DataDirectories.h>
#include <startup/Startup.h>

#include <engine/gen/build/PlatformRegistry.h>
#include <engine/gen/build/ToolChainRegistry.h>
#include <engine/model/Project.h>
#include <engine/model/Singletons.h>

#include <lumutil/Log.h>
#include <lumutil/PluginLoader.h>
#include <orvek/navigation/Pose.h>

#include <QCoreApplication>
#include <QFile>

#include <exception>
#include <filesystem>
#include <iostream>

namespace {

using namespace lumlab;

/// Exit codes: the tree was generated; the command line did not let the program start; the project
/// could not be loaded or generated.
enum ExitCode { ExitGenerated = 0, ExitCommandLine = 1, ExitNotGenerated = 2 };

std::string applicationDirectory() {
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

/// Loads the data, the project and generates; the exit code.
int run(codegen::CommandLine& commandLine, const std::filesystem::path& startDirectory) {
    const startup::DataDirectories directories =
        startup::DataDirectories::read("vanview2.ini", applicationDirectory());
    try {
        startup::loadTypes(directories);
    } catch (const std::exception& error) {
        std::cout << " failed: " << error.what() << std::endl;
        return ExitNotGenerated;
    }
    auto& platforms = lumgen::gen::build::PlatformRegistry::singleton();
    platforms.addBasePath(util::XmlString("runtime"), directories.runtime);
    platforms.loadPlatforms(directories.platforms);
    lumgen::gen::build::ToolChainRegistry::loadToolChains(directories.toolChains);

    // Paths of the command line are meant from where the program was started.
    if (commandLine.projectFile.is_relative())
        commandLine.projectFile = startDirectory / commandLine.projectFile;
    const auto project = startup::loadProjectFile(commandLine.projectFile);
    if (!project)
        return ExitNotGenerated;

    try {
        const codegen::RunChoices choices = codegen::chooseRun(commandLine, *project->settings(), startDirectory);
        std::cout << "Generating code for platform \"" << choices.platform << "\" into \"" << choices.output.string()
                  << "\"..." << std::flush;
        codegen::generate(project, choices, commandLine.addressUnit, commandLine.reports);
        std::cout << " done." << std::endl;
        return ExitGenerated;
    } catch (const codegen::SettingsError& error) {
        std::cout << std::endl << "Error: " << error.what() << std::endl;
        return error.exitCode();
    } catch (const std::exception& error) {
        std::cout << " failed!" << std::endl << "Error: " << error.what() << std::endl;
        return ExitNotGenerated;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const std::filesystem::path startDirectory = std::filesystem::current_path();
    startup::chooseWorkingDirectory();

    codegen::CommandLine commandLine;
    const codegen::Parsed parsed = codegen::parseCommandLine(argc, argv, commandLine);
    if (!parsed.run)
        return parsed.exitCode;

    lumgen::singletons_init(nullptr, "UTF-8");
    if (commandLine.logLevel >= 0)
        lumutil::Log::singleton().registerReceiver(&startup::printLogMessage, commandLine.logLevel);
    util::PluginLoader::singleton().addGlobalSearchPath(applicationDirectory());
    orvek::navigation::init();

    const int exitCode = run(commandLine, startDirectory);

    lumgen::singletons_done();
    return exitCode;
}
