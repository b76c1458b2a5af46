// wb_dump_sfc <project file>: loads a project with the engine's reader, builds the editor's chart model
// over its main chart (the first sequence chart) and prints every item the model shows (ChartDump.h).
//
// The data directories come from "vanview2.ini" as for the system's console programs; run from the
// build tree the program works in the data directory beside it. Loading messages go to standard error,
// so standard output holds the dump alone. Exit codes: 0 the chart was printed, 1 a wrong command
// line, 2 the project could not be loaded or has no chart.

#include "ChartDump.h"
#include "ChartTool.h"

#include <editor/project/Project.h>
#include <editor/sfc/model/Model.h>

#include <engine/model/Project.h>
#include <engine/sfc/Model.h>

#include <QApplication>

#include <iostream>

namespace {

int dump(const std::filesystem::path& file) {
    std::shared_ptr<lumgen::model::Project> engine;
    std::shared_ptr<lumgen::sfc::Model> chart;
    if (!wirebench::sfc::tools::loadMainChart(file, engine, chart))
        return 2;
    // The editor project gives the chart model its undo stack and modes; the engine project stays the
    // reader's.
    wirebench::project::Project project;
    const auto model = wirebench::sfc::model::Model::create(chart, &project);
    std::cout << wirebench::sfc::tools::dumpChart(*model, false).toStdString() << std::flush;
    return std::cout ? 0 : 2;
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
    const std::filesystem::path file = wirebench::sfc::tools::absoluteArgument(argv[1]);
    const wirebench::sfc::tools::ChartTool tool;
    return dump(file);
}
