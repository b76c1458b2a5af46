#include <editor/views/Export.h>
#include <editor/project/Project.h>
#include <editor/sfc/schematic/Model.h>

namespace wirebench {
namespace project {

// The chart's page is drawn by a chart scene made for the export from the project's chart model.
std::shared_ptr<QGraphicsScene> chartExportScene(Project& project) {
    const auto chart = project.chartModel();
    if (!chart)
        return nullptr;
    return sfc::schematic::Model::create(chart);
}

} // namespace project
} // namespace wirebench
