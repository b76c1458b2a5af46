// wb_render_sfc <project file> <out.png>: loads a project with the engine's reader, builds the editor's chart
// model and chart scene over its main chart (the first sequence chart) and writes the chart as drawn, with
// its items on the chart's grid, as a PNG picture (ChartPicture.h), offscreen.
//
// The data directories come from "vanview2.ini" as for the system's console programs. Loading messages go to
// standard error. The picture is written to a temporary file beside the output and renamed into place, so a
// failure leaves no half-written picture. Exit codes: 0 the picture was written, 1 a wrong command line, 2 the
// project could not be loaded or has no chart, 3 the picture could not be written.

#include "ChartPicture.h"
#include "ChartTool.h"

#include <editor/project/Project.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/schematic/Model.h>

#include <engine/model/Project.h>
#include <engine/sfc/Model.h>

#include <QApplication>
#include <QFile>
#include <QSaveFile>

#include <iostream>

namespace {

int render(const std::filesystem::path& file, const std::filesystem::path& output) {
    std::shared_ptr<lumgen::model::Project> engine;
    std::shared_ptr<lumgen::sfc::Model> chart;
    if (!wirebench::sfc::tools::loadMainChart(file, engine, chart))
        return 2;
    QImage picture;
    {
        wirebench::project::Project project;
        const auto model = wirebench::sfc::model::Model::create(chart, &project);
        const auto scene = wirebench::sfc::schematic::Model::create(model);
        picture = wirebench::sfc::tools::chartPicture(*scene);
    }
    QSaveFile saved(QFile::decodeName(output.string().c_str()));
    if (!saved.open(QIODevice::WriteOnly) || !picture.save(&saved, "PNG") || !saved.commit()) {
        std::cerr << "The picture could not be written: " << output.string();
        if (!saved.errorString().isEmpty())
            std::cerr << ": " << saved.errorString().toStdString();
        std::cerr << std::endl;
        return 3;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3) {
        std::cerr << "Usage: wb_render_sfc <project file> <out.png>" << std::endl;
        return 1;
    }
    const std::filesystem::path file = wirebench::sfc::tools::absoluteArgument(argv[1]);
    const std::filesystem::path output = wirebench::sfc::tools::absoluteArgument(argv[2]);
    const wirebench::sfc::tools::ChartTool tool;
    return render(file, output);
}
