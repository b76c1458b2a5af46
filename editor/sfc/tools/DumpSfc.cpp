// wb_dump_sfc <project file>: loads a project with the engine's reader, builds the editor's chart model
// over its main chart (the first sequence chart) and prints every item the model shows (ChartDump.h).
//
// The data directories come from "vanview2.ini" as for the system's console programs; run from the
// build tree the program works in the data directory beside it. Loading messages go to standard error,
// so standard output holds the dump alone. Exit codes: 0 the chart was printed, 1 a wrong command
// line, 2 the project could not be loaded or has no chart.

#include "ChartDump.h"

#include <DataDirectories.h>
#include <Startup.h>

#include <editor/project/Project.h>
#include <editor/sfc/model/Model.h>

#include <engine/model/Project.h>
#include <engine/model/Singletons.h>
#include <engine/sfc/Model.h>

#include <lumutil/Log.h>
#include <lumutil/PluginLoader.h>
#include <orvek/navigation/Pose.h>

#include <QApplication>
#include <QFile>

#include <exception>
#include <filesystem>
#include <iostream>

namespace {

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

/// Keeps standard output for the dump while it exists: what the loaders print goes to standard error.
class OutputToErrors {
public:
    OutputToErrors() : saved_(std::cout.rdbuf(std::cerr.rdbuf())) {}
    ~OutputToErrors() { std::cout.rdbuf(saved_); }
    OutputToErrors(const OutputToErrors&) = delete;
    OutputToErrors& operator=(const OutputToErrors&) = delete;

private:
    std::streambuf* saved_;
};

int dump(const std::filesystem::path& file) {
    std::shared_ptr<lumgen::model::Project> engine;
    {
        const OutputToErrors quiet;
        const std::string programDirectory = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
        const auto directories = lumlab::interpreter::DataDirectories::read("vanview2.ini", programDirectory);
        try {
            lumlab::interpreter::loadTypes(directories);
        } catch (const std::exception& error) {
            std::cerr << "The types could not be loaded: " << error.what() << std::endl;
            return 2;
        }
        engine = lumlab::interpreter::loadProjectFile(file);
    }
    if (!engine)
        return 2;
    if (engine->getSFCModelsBegin() == engine->getSFCModelsEnd()) {
        std::cerr << "The project has no sequence chart." << std::endl;
        return 2;
    }
    const auto chart = std::dynamic_pointer_cast<lumgen::sfc::Model>(
        lumgen::model::Project::sfcModelFromIterator(engine->getSFCModelsBegin()));
    if (!chart) {
        std::cerr << "The project has no sequence chart." << std::endl;
        return 2;
    }
    int status = 0;
    {
        // The editor project gives the chart model its undo stack and modes; the engine project stays
        // the reader's.
        wirebench::project::Project project;
        const auto model = wirebench::sfc::model::Model::create(chart, &project);
        std::cout << wirebench::sfc::tools::dumpChart(*model, false).toStdString() << std::flush;
        status = std::cout ? 0 : 2;
    }
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "Usage: wb_dump_sfc <project file>" << std::endl;
        return 1;
    }
    // The path is meant from where the program was started.
    const std::filesystem::path file = std::filesystem::absolute(QFile::encodeName(QString::fromLocal8Bit(argv[1])).toStdString());
    lumlab::interpreter::chooseWorkingDirectory();

    lumgen::singletons_init(nullptr, "UTF-8");
    lumutil::Log::singleton().registerReceiver(
        [](lumutil::Log::LogMessageVerbosity level, const std::string& message) {
            std::cerr << levelName(level) << message << std::flush;
        },
        lumutil::Log::Warning);
    util::PluginLoader::singleton().addGlobalSearchPath(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    orvek::navigation::init();

    const int status = dump(file);
    lumgen::singletons_done();
    return status;
}
