#include <editor/sdf/model/actions/NetActions.h>

#include <editor/project/actions/CommandIds.h>
#include <editor/sdf/model/ConnectorItem.h>
#include <editor/sdf/model/NetItem.h>

#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <QCoreApplication>

#include <vector>

namespace wirebench {
namespace sdf {
namespace model {
namespace actions {

namespace ids = project::actions::ids;

RemoveNet::RemoveNet(Model* model, const std::shared_ptr<NetItem>& net) : Action(model, net, ids::RemoveNet, false) {
    setText(QCoreApplication::translate("wirebench::sdf::model::actions::RemoveNet", "Remove net from \"%1\".")
                .arg(diagramName()));
    const auto& graph = model->engine()->getSDFGraph();
    for (ConnectorItem* destination : net->destinations()) {
        const auto edge = graph->getEdge(net->edgeId(destination));
        production_.insert(destination, graph->getProduction(edge));
        consumption_.insert(destination, graph->getConsumption(edge));
        delay_.insert(destination, graph->getDelay(edge));
    }
}

void RemoveNet::doRedo() { model()->removeNet(item()); }

void RemoveNet::doUndo() { model()->insertNet(item(), production_, consumption_, delay_); }

RemoveDelay::RemoveDelay(Model* model) : Action(model, ModelItem::Ptr(), ids::RemoveDelay, false) {
    setText(QCoreApplication::translate("wirebench::sdf::model::actions::RemoveDelay", "Remove delay from \"%1\".")
                .arg(diagramName()));
}

void RemoveDelay::doRedo() {
    const auto& graph = model()->engine()->getSDFGraph();
    std::vector<lumgen::sdf::SDFGraph::Edge> unneeded;
    graph->unneededDelay(unneeded);
    saved_.clear();
    for (const auto edge : unneeded) {
        saved_[graph->getEdgeId(edge)] = graph->getDelay(edge);
        graph->setDelay(edge, 0);
    }
}

void RemoveDelay::doUndo() {
    const auto& graph = model()->engine()->getSDFGraph();
    for (const auto& [id, delay] : saved_)
        graph->setDelay(graph->getEdge(id), delay);
}

} // namespace actions
} // namespace model
} // namespace sdf
} // namespace wirebench
