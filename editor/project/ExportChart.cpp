#include <editor/project/Export.h>

#include <QGraphicsScene>

namespace wirebench {
namespace project {

// The chart's page is drawn by the chart's scene, which makes its items from the chart model as the diagram scene
// does from a diagram model; until that scene exists the chart has no page.
std::shared_ptr<QGraphicsScene> chartExportScene(Project&) { return nullptr; }

} // namespace project
} // namespace wirebench
