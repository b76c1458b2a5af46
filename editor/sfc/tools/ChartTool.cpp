/*
 * Gives the chart command-line tools their start-up and loading. A ChartTool object starts the
 * engine's singletons, sends log messages from warnings up to standard error and adds the
 * program's directory to the plug-in search path; its destructor shuts the singletons down.
 * loadMainChart keeps standard output for the tool by redirecting it to standard error while types
 * and the project load, then takes the project's first sequence chart.
 */
#include "ChartTool.h"

#include <startup/DataDirectories.h>
#include <startup/Startup.h>

#include <engine/model/Project.h>
#include <engine/model/Singletons.h>
#include <engine/sfc/Model.h>

#include <lumutil/Log.h>
#include <lumutil/PluginLoader.h>
#include <orvek/navigation/Pose.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <exception>
#include <iostream>

namespace wirebench {
namespace sfc {
namespace tools {

namespace {

// Only the levels named here get a prefix; any other level prints bare.
const char* levelName(lumutil::Log::LogMessageVerbosity level) {
    switch (level) {
    case lumutil::Log::Warning:
        return "Warning: ";
    case lumutil::Log::Error:
        return "Error: ";
    case lumutil::Log::Severe:
        return "Critical error: ";
    default:
        return "";
    }
}

/// Keeps standard output for the tool's own output while it exists: what the loaders print goes to standard
/// error.
class OutputToErrors {
public:
    // Swaps standard output's buffer for standard error's and keeps the old one; copying is
    // deleted so the buffer is restored exactly once.
    OutputToErrors() : saved_(std::cout.rdbuf(std::cerr.rdbuf())) {}
    ~OutputToErrors() { std::cout.rdbuf(saved_); }
    OutputToErrors(const OutputToErrors&) = delete;
    OutputToErrors& operator=(const OutputToErrors&) = delete;

private:
    std::streambuf* saved_;
};

} // namespace

ChartTool::ChartTool() {
    lumlab::startup::chooseWorkingDirectory();
    lumgen::singletons_init(nullptr, "UTF-8");
    lumutil::Log::singleton().registerReceiver(
        [](lumutil::Log::LogMessageVerbosity level, const std::string& message) {
            // Messages are printed without an added line break and flushed at once, so they keep
            // their order with other error output.
            std::cerr << levelName(level) << message << std::flush;
        },
        lumutil::Log::Warning);
    util::PluginLoader::singleton().addGlobalSearchPath(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    orvek::navigation::init();
}

// Pairs with singletons_init in the constructor.
ChartTool::~ChartTool() { lumgen::singletons_done(); }

std::filesystem::path absoluteArgument(const char* argument) {
    // The argument is decoded from the local 8-bit encoding, re-encoded for the file system and
    // made absolute against the current directory.
    return std::filesystem::absolute(QFile::encodeName(QString::fromLocal8Bit(argument)).toStdString());
}

bool loadMainChart(const std::filesystem::path& file, std::shared_ptr<lumgen::model::Project>& project,
                   std::shared_ptr<lumgen::sfc::Model>& chart) {
    {
        // The redirect lasts only for this block, so the checks below write to standard output's
        // real buffer again.
        const OutputToErrors quiet;
        const std::string programDirectory = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
        const auto directories = lumlab::startup::DataDirectories::read("vanview2.ini", programDirectory);
        // A failed type load throws; it is reported and turned into false rather than passed on.
        try {
            lumlab::startup::loadTypes(directories);
        } catch (const std::exception& error) {
            std::cerr << "The types could not be loaded: " << error.what() << std::endl;
            return false;
        }
        project = lumlab::startup::loadProjectFile(file);
    }
    if (!project)
        return false;
    // Only the first sequence chart is taken; a model of another type casts to null and is
    // reported as no chart.
    if (project->getSFCModelsBegin() != project->getSFCModelsEnd())
        chart = std::dynamic_pointer_cast<lumgen::sfc::Model>(
            lumgen::model::Project::sfcModelFromIterator(project->getSFCModelsBegin()));
    if (!chart) {
        std::cerr << "The project has no sequence chart: " << file.string() << std::endl;
        return false;
    }
    return true;
}

} // namespace tools
} // namespace sfc
} // namespace wirebench
