// Copy and paste of diagram selections: the diagram model's side of the project's copy buffer.

#include <editor/project/Project.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/ConnectorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/NetItem.h>
#include <editor/sdf/model/TextItem.h>
#include <editor/sdf/model/actions/ItemActions.h>
#include <editor/sdf/model/actions/NetActions.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Project.h>
#include <engine/model/Type.h>
#include <engine/model/Variable.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <plugin/gui/PropertyBuffer.h>

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace wirebench {
namespace sdf {
namespace model {

namespace {

/// One paste step: twelve grid steps in x and y.
const QPointF pasteStep(72.0, 72.0);

/// The attached items under the indexes, in the order in which they were made (their indexes').
QList<Model::ItemPtr> itemsOf(const Model& model, const QSet<ModelIndex>& indexes) {
    // Sorting the indexes restores the order in which the items were made, because a QSet iterates
    // in hash order. Indexes no longer in the registry are dropped.
    std::vector<ModelIndex> sorted(indexes.begin(), indexes.end());
    std::sort(sorted.begin(), sorted.end());
    QList<Model::ItemPtr> items;
    for (const ModelIndex& index : sorted)
        if (const Model::ItemPtr item = model.item(index))
            items.append(item);
    return items;
}

/// The variant of this program that stands for the copied unit's variant: the same unit type, variant
/// name and device instance; empty when there is none (or the copied unit's variant is unknown).
std::shared_ptr<lumgen::sdf::ActorVariantDescriptor> targetVariant(const Model& model, const ActorItem& copied) {
    // Looks up the copied unit's variant by id in this project's registry, then asks for this
    // program's variant with the same type id, variant name and device instance.
    const auto& variants = model.engineProject()->actorVariantRegistry();
    const auto variant = variants->getType(copied.unit()->getVariantId());
    if (!variant)
        return nullptr;
    return variants->getAVD(model.engine(), copied.unit()->getTypeId(), variant->getName(),
                            variant->getDeviceInstance());
}

} // namespace

// ---- copy ----

void Model::copy(const QSet<ModelIndex>& units, const QSet<ModelIndex>& nets, const QSet<ModelIndex>& texts) {
    // For each destination connector of each copied net, records the edge's production,
    // consumption and delay, keyed by the connector's pointer. The buffer can then give a pasted
    // net the same rates even after a cut has removed the originals.
    const auto& graph = engine_->getSDFGraph();
    LineParameters rates;
    const QList<ItemPtr> copiedNets = itemsOf(*this, nets);
    for (const ItemPtr& net : copiedNets) {
        const auto* netItem = dynamic_cast<const NetItem*>(net.get());
        if (!netItem)
            continue;
        for (ConnectorItem* destination : netItem->destinations()) {
            const auto edge = graph->getEdge(netItem->edgeId(destination));
            rates.insert(destination->sharedPtr(),
                         {graph->getProduction(edge), graph->getConsumption(edge), graph->getDelay(edge)});
        }
    }
    // Hands units, nets, rates and texts to the project's buffer. Resetting pasteCount_ makes the
    // next plain paste shift by one step again.
    project()->copy(itemsOf(*this, units), copiedNets, rates, itemsOf(*this, texts));
    pasteCount_ = 0;
}

// ---- paste ----

ModelIndexList Model::paste() { return pasteItems(pasteStep, ++pasteCount_); }

// Shifts the pasted items so that the leftmost clipboard unit or text (the topmost on a tie) lands
// on point. For example, an anchor at (100,40) and a point at (300,200) give a shift of (200,160),
// applied once; nets do not count toward the anchor.
ModelIndexList Model::paste(const QPointF& point) {
    project::Project::ItemList units;
    project::Project::ItemList texts;
    project()->getClipboard(&units, nullptr, nullptr, &texts);
    bool found = false;
    QPointF anchor;
    for (const ItemPtr& item : units + texts) {
        const QPointF position = item->data(PositionRole).toPointF();
        if (!found || position.x() < anchor.x() || (position.x() == anchor.x() && position.y() < anchor.y()))
            anchor = position;
        found = true;
    }
    if (!found)
        return ModelIndexList();
    return pasteItems(point - anchor, 1);
}

// Counts copied units that have no matching variant in this program, or whose variant's device
// instance reports zero remaining. Clipboard items that are not units count as well.
int Model::countNonInsertableActors() const {
    project::Project::ItemList units;
    project()->getClipboard(&units, nullptr, nullptr, nullptr);
    int count = 0;
    for (const ItemPtr& unit : units) {
        const auto* copied = dynamic_cast<const ActorItem*>(unit.get());
        const auto target = copied ? targetVariant(*this, *copied) : nullptr;
        if (!target || (target->getDeviceInstance() && target->getDeviceInstance()->getRemainingQuantity(target) == 0))
            ++count;
    }
    return count;
}

// Recreates the buffer's texts, units and nets inside one undo macro, then moves the new texts and
// units by count times step. It returns the indexes of the new texts, the new units and the lines
// of nets leaving those units.
ModelIndexList Model::pasteItems(const QPointF& step, int count) {
    project::Project::ItemList units;
    project::Project::ItemList nets;
    LineParameters rates;
    project::Project::ItemList texts;
    project()->getClipboard(&units, &nets, &rates, &texts);
    // With no units and no texts, nothing is pasted, not even nets, and no macro is opened.
    if (units.isEmpty() && texts.isEmpty())
        return ModelIndexList();

    beginUndoMacro(QCoreApplication::translate("wirebench::sdf::model::Model", "Paste"));
    QList<actions::AddText*> addedTexts;
    for (const ItemPtr& text : texts) {
        auto* command = new actions::AddText(this, text->data(TextRole).toString(), text->data(PositionRole).toPointF());
        if (push(command)) // the stack owns it from here; the macro below keeps it alive
            addedTexts.append(command);
    }

    QList<std::shared_ptr<ActorItem>> pasted;
    QMap<ModelIndex, ModelIndex> connectors; // copied connector to new connector
    for (const ItemPtr& unit : units) {
        const auto* copied = dynamic_cast<const ActorItem*>(unit.get());
        // Units without a matching variant here are skipped. Their connectors stay unmapped, so
        // nets touching them are not pasted.
        const auto variant = copied ? targetVariant(*this, *copied) : nullptr;
        if (!variant)
            continue;
        lumgen::device::model::DeviceInstance* instance =
            variant->getDeviceInstance() ? variant->getDeviceInstance()->topLevelDeviceInstance() : nullptr;
        const auto made = createActor(copied->unit()->getTypeId(), copied->data(PositionRole).toPointF(),
                                      copied->data(SizeRole).toSize(), instance, variant->getId(), true);
        if (!made)
            continue;
        // Tries the copied name first; if that name is taken, the name the unit was created with
        // is set back.
        if (made->data(RenamableRole).toBool()) {
            const QString createdAs = made->data(NameRole).toString();
            try {
                setData(made->index(), copied->data(NameRole), NameRole);
            } catch (const lumgen::NameIsNotUniqueException&) {
                setData(made->index(), createdAs, NameRole);
            }
        }
        const auto& from = copied->unit();
        const auto& to = made->unit();
        // Variables are paired by key. Each input, output and state variable of the copied unit
        // passes its value, type choice and properties to the new unit's variable under the same
        // key, and copyVariable ignores an empty one.
        for (auto it = from->getInConnectorsBegin(); it != from->getInConnectorsEnd(); ++it)
            copyVariable(it->second, to->getInConnector(it->first), to);
        for (auto it = from->getOutConnectorsBegin(); it != from->getOutConnectorsEnd(); ++it)
            copyVariable(it->second, to->getOutConnector(it->first), to);
        for (auto it = from->getStateVariablesBegin(); it != from->getStateVariablesEnd(); ++it)
            copyVariable(it->second, to->getStateVariable(it->first), to);
        // The unit is built live so its variables can be copied, then detached, unmarked as
        // temporary and taken out of the engine graph. The AddActor command pushed below therefore
        // starts from a unit outside both the diagram and the graph.
        made->detach();
        made->setData(false, TemporaryRole);
        pasted.append(made);
        // Both lists come from the same unit type, inputs then outputs; a type changed since the copy
        // pairs as far as the shorter one goes.
        const ModelIndexList oldConnectors = copied->data(ConnectorsRole).value<ModelIndexList>();
        const ModelIndexList newConnectors = made->data(ConnectorsRole).value<ModelIndexList>();
        // Connectors are paired by position. For example, old [a,b,c] and new [x,y] map a to x and
        // b to y, and c stays unmapped.
        for (int i = 0; i < std::min(oldConnectors.size(), newConnectors.size()); ++i)
            connectors.insert(oldConnectors.at(i), newConnectors.at(i));
        engine_->getSDFGraph()->removeActor(to);
        push(new actions::AddActor(this, made));
    }

    if (!pasted.isEmpty()) {
        for (const ItemPtr& net : nets) {
            const auto* netItem = dynamic_cast<const NetItem*>(net.get());
            // A net is considered only when its source connector was pasted. It is pasted only if
            // at least one leaf line (a line with no child lines) ends at a pasted connector.
            if (!netItem || !connectors.contains(toModelIndex(net->data(NetSourceRole))))
                continue;
            // The ends of the leaf lines, read from the lines: after a cut the copied units, and with them
            // their connectors, are no longer in the registry.
            QList<ItemPtr> lines;
            netItem->collect(&lines, nullptr, nullptr);
            bool reached = false;
            for (const ItemPtr& line : lines)
                reached = reached || (line->children().isEmpty() &&
                                      connectors.contains(toModelIndex(line->data(LineEndRole))));
            if (reached)
                pasteNet(net, netItem->linesItem()->child(0), connectors, rates);
        }
    }

    // The shift is applied after all commands are pushed. For example, the third plain paste since
    // a copy has count 3 and moves items by (216,216).
    const QPointF shift = count * step;
    ModelIndexList result;
    for (actions::AddText* command : addedTexts) {
        const ItemPtr& text = command->item();
        // A text whose AddText push left no item is not reported.
        if (!text)
            continue;
        result.append(text->index());
        setData(text->index(), text->data(PositionRole).toPointF() + shift, PositionRole);
    }
    for (const auto& unit : pasted) {
        result.append(unit->index());
        setData(unit->index(), unit->data(PositionRole).toPointF() + shift, PositionRole);
        // Only nets leaving the pasted units are reported, found through the lines on each output.
        // Every line of such a net is included.
        for (const ModelIndex& output : unit->data(OutputsRole).value<ModelIndexList>())
            for (const ModelIndex& line : data(output, LinesRole).value<ModelIndexList>()) {
                const auto* net = dynamic_cast<const NetItem*>(item(toModelIndex(data(line, LineNetRole))).get());
                if (!net)
                    continue;
                QList<ItemPtr> lines;
                net->collect(&lines, nullptr, nullptr);
                result.append(indexesOf(lines));
            }
    }
    // Closes the macro begun above, so that the whole paste forms one entry.
    endUndoMacro(true);
    return result;
}

// Recreates one copied net as a single AddNet from the pasted source connector to the pasted
// counterpart of the first line's end, using the copied rates. If any end cannot be found, the
// call returns without pushing anything.
void Model::pasteNet(const ItemPtr& net, const ItemPtr& firstLine, const QMap<ModelIndex, ModelIndex>& connectors,
                     const LineParameters& rates) {
    if (!firstLine)
        return;
    const ItemPtr source = item(connectors.value(toModelIndex(net->data(NetSourceRole))));
    // The copied line's destination is found among the connectors whose rates were copied: the buffer
    // holds them, also after a cut took them out of their diagram (which may be another).
    const ModelIndex oldDestination = toModelIndex(firstLine->data(LineEndRole));
    ItemPtr oldItem;
    // Searches the rate keys for the connector whose index is the old end, stopping at the first
    // match.
    for (auto it = rates.begin(); it != rates.end() && !oldItem; ++it)
        if (it.key() && it.key()->index() == oldDestination)
            oldItem = it.key();
    // The old end must be a connector that was mapped to a pasted one, and the net's source must
    // have been pasted.
    if (!source || !oldItem || oldItem->kind() != ConnectorKind || !connectors.contains(oldDestination))
        return;
    const ItemPtr destination = item(connectors.value(oldDestination));
    if (!destination)
        return;
    // Missing rates default to zero, and the three values go to AddNet as production, consumption
    // and delay, the order in which copy stored them.
    const std::array<unsigned, 3> parameters = rates.value(oldItem, {0u, 0u, 0u});
    push(new actions::AddNet(this, source, destination, parameters[0], parameters[1], parameters[2]));
}

// Copies a variable's value, then, when the target's type is a template, selects the
// specialization matching the source's type, and finally copies the source's properties by name.
void Model::copyVariable(const std::shared_ptr<lumgen::model::Variable>& source,
                         const std::shared_ptr<lumgen::model::Variable>& target,
                         const std::shared_ptr<lumgen::sdf::Actor>& unit) {
    if (!source || !target)
        return;
    target->write(source->read());
    if (auto* typeTemplate = dynamic_cast<lumgen::model::TypeTemplate*>(target->getType().get())) {
        const auto& sourceType = source->getType();
        // The specialization is looked up on the new unit by the source type's xml id; if none is
        // found, the target keeps its current type.
        const auto chosen = sourceType ? unit->getType(sourceType->getXmlId(false)) : nullptr;
        if (chosen) {
            try {
                typeTemplate->setCurrentSpecializationId(chosen->getId(false));
            } catch (const lumgen::InterfaceTypeMismatchException&) {
                // A type the new unit cannot take: it keeps its own.
            }
        }
    }
    // Only properties named by the source are set, so target properties the source lacks are left
    // untouched.
    if (const auto properties = source->getProperties())
        for (const auto& [name, value] : *properties)
            target->setProperty(name, value);
}

} // namespace model
} // namespace sdf
} // namespace wirebench
