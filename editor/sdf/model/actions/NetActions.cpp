/*
 * Implements the commands that change nets and edge parameters of the dataflow graph. AddNet first
 * tries a direct connect through the model and, when that fails, routes through a newly created
 * type-cast unit. It then either applies or records the production, consumption and delay of the
 * edge into the input connector, and later redos reinsert the same items instead of connecting
 * again. AddDelay and RemoveDelay change delays directly on the engine graph and keep the old
 * values for undo. RemoveNet takes each edge's parameters when it is made, so its undo can
 * reinsert the net with them. The helpers order the two connectors and find the edge into an
 * input.
 */
#include <editor/sdf/model/actions/NetActions.h>

#include <editor/project/actions/CommandIds.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/ConnectorItem.h>
#include <editor/sdf/model/NetItem.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Project.h>
#include <engine/model/Type.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <QCoreApplication>
#include <QtDebug>

#include <tuple>
#include <utility>
#include <vector>

namespace wirebench {
namespace sdf {
namespace model {
namespace actions {

namespace ids = project::actions::ids;

namespace {

// The cast unit type, its variant and its device are looked up by these exact identifiers in the
// engine registries.
const char* const castTypeId = "Orvek GmbH Type Cast";
const char* const castVariantName = "Type Cast";
const char* const castDeviceName = "Generic";

/// The two connector items, the output first (an input given first is swapped with the other).
std::pair<ModelItem::Ptr, ModelItem::Ptr> outputFirst(const ModelItem::Ptr& first, const ModelItem::Ptr& second) {
    // Direction 0 marks an input here, so (input, output) becomes (output, input). A first item
    // that is not a ConnectorItem keeps the given order.
    const auto* connector = dynamic_cast<const ConnectorItem*>(first.get());
    if (connector && connector->direction() == 0)
        return {second, first};
    return {first, second};
}

const std::shared_ptr<lumgen::sdf::Connector>& connectorOf(const ModelItem::Ptr& item) {
    // Unchecked static_cast: every caller must pass ConnectorItems.
    return static_cast<ConnectorItem*>(item.get())->connector();
}

/// The edge that ends at the input connector (an input carries one at most); null when none does.
lumgen::sdf::SDFGraph::Edge edgeInto(const lumgen::sdf::SDFGraph& graph, const ModelItem::Ptr& input) {
    const auto& connector = connectorOf(input);
    // Only the first connected edge is used, since an input carries at most one; an empty range
    // gives null.
    if (connector->getConnectedEdgesBegin() == connector->getConnectedEdgesEnd())
        return nullptr;
    return graph.getEdge(*connector->getConnectedEdgesBegin());
}

/// "... between "<output>" and "<input>" in "<diagram>"."
QString betweenText(const char* context, const char* text, const ModelItem::Ptr& output,
                    const ModelItem::Ptr& input, const QString& diagram) {
    // The arguments fill %1, %2 and %3 in order: output name, input name, diagram name.
    return QCoreApplication::translate(context, text)
        .arg(output->data(NameRole).toString())
        .arg(input->data(NameRole).toString())
        .arg(diagram);
}

} // namespace

// ---- AddNet ----

AddNet::AddNet(Model* model, const ModelItem::Ptr& first, const ModelItem::Ptr& second)
    : Action(model, ModelItem::Ptr(), ids::AddNet, false), parametersGiven_(false) {
    // From here on from_ is the output and to_ the input, whichever order the caller used.
    std::tie(from_, to_) = outputFirst(first, second);
    setText(betweenText("wirebench::sdf::model::actions::AddNet", "Add net between \"%1\" and \"%2\" in \"%3\".",
                        from_, to_, diagramName()));
}

// Delegates to the plain constructor, then overrides the defaults 1, 1 and 0. parametersGiven_
// makes connect() push these values into the engine instead of reading the engine's own.
AddNet::AddNet(Model* model, const ModelItem::Ptr& first, const ModelItem::Ptr& second, unsigned production,
               unsigned consumption, unsigned delay)
    : AddNet(model, first, second) {
    production_ = production;
    consumption_ = consumption;
    delay_ = delay;
    parametersGiven_ = true;
}

void AddNet::doRedo() {
    // done_ guards the one-time connect, so later redos only reinsert what this first redo made.
    if (!done_) {
        done_ = true;
        // Before connecting, each connector whose type is a template records its current
        // specialization. Joining may change it, and undo restores these records.
        for (const ModelItem::Ptr& connector : {from_, to_}) {
            const auto& type = connectorOf(connector)->getType();
            if (std::dynamic_pointer_cast<lumgen::model::TypeTemplate>(type))
                chosenTypes_.emplace_back(type, type->getCurrentSpecializationId());
        }
        // On failure item() stays empty, which turns every later redo and undo into a no-op.
        if (!connect())
            setItem(ModelItem::Ptr());
        return;
    }
    if (!item())
        return;
    // The edge values are keyed by the input connector item, the only destination of this net.
    Model::EdgeValues production, consumption, delay;
    production.insert(to_.get(), production_);
    consumption.insert(to_.get(), consumption_);
    delay.insert(to_.get(), delay_);
    if (castUnit_) {
        model()->insertActor(castUnit_);
        // The net into the cast unit is reinserted with fixed production 1, consumption 1 and
        // delay 0, keyed by the cast unit's "source" connector.
        ModelItem* source = model()->item(castUnit_->inputsByName().value("source")).get();
        model()->insertNet(firstNet_, {{source, 1u}}, {{source, 1u}}, {{source, 0u}});
    }
    // The main net goes in last, the mirror image of undo, which removes it first.
    model()->insertNet(item(), production, consumption, delay);
}

void AddNet::doUndo() {
    if (!item())
        return;
    // The reverse of the redo: every engine list gets the items back in their order.
    model()->removeNet(item());
    if (firstNet_)
        model()->removeNet(firstNet_);
    if (castUnit_)
        model()->removeActor(castUnit_);
    // Restoring a specialization throws when another net now depends on the type; such a type is
    // left as it is.
    for (const auto& [type, chosen] : chosenTypes_) {
        try {
            std::static_pointer_cast<lumgen::model::TypeTemplate>(type)->setCurrentSpecializationId(chosen);
        } catch (const lumgen::InterfaceTypeMismatchException&) {
            // A type that another net holds now stays.
        }
    }
}

bool AddNet::connect() {
    // The model returns an empty pointer when the engine refuses a direct connection.
    if (ModelItem::Ptr net = model()->connect(from_, to_)) {
        setItem(net);
    } else {
        qDebug("AddNet::redo | nil == net");
        if (!connectThroughCast())
            return false;
    }
    // Whichever path made the net, the parameters that are set or read belong to the edge into
    // to_. With a cast unit, that is the edge leaving the cast unit's destination.
    const auto& graph = model()->engine()->getSDFGraph();
    const auto edge = edgeInto(*graph, to_);
    if (parametersGiven_) {
        // The engine refuses rates of 0: those of a pasted net stay as they were then.
        try {
            graph->setProduction(edge, production_);
            graph->setConsumption(edge, consumption_);
        } catch (...) {
            production_ = graph->getProduction(edge);
            consumption_ = graph->getConsumption(edge);
        }
        // The delay is set outside the try, so it applies even when the rates were refused.
        graph->setDelay(edge, delay_);
    } else {
        // Without given parameters the engine's own values are noted, so later redos reinsert the
        // net with the same values.
        production_ = graph->getProduction(edge);
        consumption_ = graph->getConsumption(edge);
        delay_ = graph->getDelay(edge);
    }
    return true;
}

bool AddNet::connectThroughCast() {
    // The cast unit goes 50 units left of the input connector: an input at (300, 120) gives (250,
    // 120).
    const QPointF position = to_->data(PositionRole).toPointF() - QPointF(50.0, 0.0);
    const auto castType = lumgen::sdf::ActorTypeRegistry::singleton().get(util::XmlString(castTypeId));
    // Without the cast type in the registry the connection fails before anything has been created.
    if (!castType) {
        qDebug("AddNet::redo | no Orvek GmbH Type Cast");
        return false;
    }
    // The first variant, by id, that the "Generic" device offers this program.
    const auto& variants = model()->engineProject()->actorVariantRegistry();
    std::shared_ptr<lumgen::sdf::ActorVariantDescriptor> variant;
    lumgen::device::model::DeviceInstance* device = nullptr;
    // Stops at the first match in id order. A candidate must belong to this diagram's engine
    // model, have the cast type and the variant name, and sit under a top-level device instance
    // named castDeviceName.
    for (auto it = variants->getByIdBegin(); it != variants->getByIdEnd() && !variant; ++it) {
        const auto& candidate = variants->valueFromIterator(it);
        lumgen::device::model::DeviceInstance* instance =
            candidate->getDeviceInstance() ? candidate->getDeviceInstance()->topLevelDeviceInstance() : nullptr;
        if (candidate->getModel() == model()->engine().get() && candidate->getActorTypeId() == castType->getId() &&
            candidate->getName() == util::XmlString(castVariantName) && instance &&
            instance->instanceName() == util::XmlString(castDeviceName)) {
            variant = candidate;
            device = instance;
        }
    }
    if (!variant) {
        qDebug("AddNet::redo | no Type Cast variant of the Generic device");
        return false;
    }
    // Created through the model, so the unit is already in the diagram when its connectors are
    // looked up and joined.
    castUnit_ = model()->createActor(castType->getId(), position, QSize(), device, variant->getId(), false);
    if (!castUnit_) {
        qDebug("AddNet::redo | no type cast unit");
        return false;
    }
    // The cast unit's connectors are found by the names "source" and "destination"; either lookup
    // may give an empty pointer.
    const ModelItem::Ptr source = model()->item(castUnit_->inputsByName().value("source"));
    const ModelItem::Ptr destination = model()->item(castUnit_->outputsByName().value("destination"));
    if (source && destination) {
        // The output is joined to the cast input first, and the cast output is joined to the input
        // only if that succeeds.
        firstNet_ = model()->connect(from_, source);
        if (firstNet_) {
            if (ModelItem::Ptr net = model()->connect(destination, to_)) {
                setItem(net);
                return true;
            }
        }
    }
    // Nothing half-made stays behind: the items leave the registry with their children.
    qDebug("AddNet::redo | no net through the type cast unit");
    // Cleanup reverses creation: the net first, then the unit. The members are then cleared so
    // that doRedo and doUndo see no cast unit.
    if (firstNet_)
        model()->removeNet(firstNet_);
    model()->removeActor(castUnit_);
    firstNet_.reset();
    castUnit_.reset();
    return false;
}

// ---- AddDelay ----

AddDelay::AddDelay(Model* model, const ModelItem::Ptr& first, const ModelItem::Ptr& second)
    : Action(model, ModelItem::Ptr(), ids::AddDelay, false) {
    std::tie(from_, to_) = outputFirst(first, second);
    setText(betweenText("wirebench::sdf::model::actions::AddDelay",
                        "Add delay between \"%1\" and \"%2\" in \"%3\".", from_, to_, diagramName()));
}

void AddDelay::doRedo() {
    const auto& graph = model()->engine()->getSDFGraph();
    const auto edge = edgeInto(*graph, to_);
    // changed_ records whether this redo found an edge, so undo restores a delay only then.
    changed_ = edge != nullptr;
    if (!edge)
        return;
    // The delay before the change is saved on every redo, not just the first.
    savedDelay_ = graph->getDelay(edge);
    const auto& output = connectorOf(from_);
    const auto& input = connectorOf(to_);
    // determineDelay is asked about the two connected units and their connectors, even when a cast
    // unit stands between them.
    graph->setDelay(edge, graph->determineDelay(output->getActor(), input->getActor(), output, input));
}

void AddDelay::doUndo() {
    const auto& graph = model()->engine()->getSDFGraph();
    // Undo looks up the edge into the input again before writing the saved delay back.
    if (const auto edge = changed_ ? edgeInto(*graph, to_) : nullptr)
        graph->setDelay(edge, savedDelay_);
}

// ---- RemoveNet ----

RemoveNet::RemoveNet(Model* model, const std::shared_ptr<NetItem>& net) : Action(model, net, ids::RemoveNet, false) {
    setText(QCoreApplication::translate("wirebench::sdf::model::actions::RemoveNet", "Remove net from \"%1\".")
                .arg(diagramName()));
    // The parameters are read here, while the net is still in the graph. Each destination
    // connector maps to the values of its own edge.
    const auto& graph = model->engine()->getSDFGraph();
    for (ConnectorItem* destination : net->destinations()) {
        const auto edge = graph->getEdge(net->edgeId(destination));
        production_.insert(destination, graph->getProduction(edge));
        consumption_.insert(destination, graph->getConsumption(edge));
        delay_.insert(destination, graph->getDelay(edge));
    }
}

void RemoveNet::doRedo() { model()->removeNet(item()); }

// Undo reinserts the same net item with the parameters taken at construction.
void RemoveNet::doUndo() { model()->insertNet(item(), production_, consumption_, delay_); }

RemoveDelay::RemoveDelay(Model* model) : Action(model, ModelItem::Ptr(), ids::RemoveDelay, false) {
    setText(QCoreApplication::translate("wirebench::sdf::model::actions::RemoveDelay", "Remove delay from \"%1\".")
                .arg(diagramName()));
}

void RemoveDelay::doRedo() {
    const auto& graph = model()->engine()->getSDFGraph();
    std::vector<lumgen::sdf::SDFGraph::Edge> unneeded;
    // The graph fills unneeded with the edges whose delay no cycle needs.
    graph->unneededDelay(unneeded);
    // Cleared on each redo, so undo restores only what the latest redo set to zero.
    saved_.clear();
    for (const auto edge : unneeded) {
        // Keyed by edge id rather than by edge handle, so undo can look each edge up again from
        // its id.
        saved_[graph->getEdgeId(edge)] = graph->getDelay(edge);
        graph->setDelay(edge, 0);
    }
}

void RemoveDelay::doUndo() {
    const auto& graph = model()->engine()->getSDFGraph();
    // Each saved edge gets its own old delay back; edges not zeroed by the redo are left
    // untouched.
    for (const auto& [id, delay] : saved_)
        graph->setDelay(graph->getEdge(id), delay);
}

} // namespace actions
} // namespace model
} // namespace sdf
} // namespace wirebench
