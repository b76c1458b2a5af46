/*
 * Keeps the editor's item tree of one data-flow program in step with the engine program's graph,
 * and turns every change into dataChanged, which is emitted again as modelChanged. Items enter and
 * leave a registry through attach and detach, and their descendants go with them. The structural
 * operations change the engine graph and the items together. The remove operations note where the
 * engine unit or edges stood, so that the insert operations can put them back at the same places.
 * A drag from the component library works on a temporary unit until it is dropped or leaves.
 * Engine notifications become roles, handed to the model's thread by announce.
 */
#include <editor/sdf/model/Model.h>

#include <editor/Grid.h>
#include <editor/componentlibrary/Library.h>
#include <editor/project/Device.h>
#include <editor/project/Project.h>
#include <editor/project/Texts.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/ConnectorItem.h>
#include <editor/sdf/model/DragActorDescriptor.h>
#include <editor/sdf/model/NetItem.h>
#include <editor/sdf/model/TextItem.h>
#include <editor/sdf/model/actions/ItemActions.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorVariantAttributes.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <QThread>

namespace wirebench {
namespace sdf {
namespace model {

namespace roles = lumgen::observer;
using orvek::core::variant::Variant;

namespace {

/// Whether the unit variant says its units show their names.
bool showsName(lumgen::model::Project* project, const Model::VariantId& variantId) {
    // An unknown variant, a variant without attributes or a missing DISPLAYNAME attribute all give
    // false.
    const auto variant = project->actorVariantRegistry()->getType(variantId);
    return variant && variant->getAttributes() &&
           variant->getAttributes()->getBooleanValue(lumgen::sdf::ActorVariantAttributes::DISPLAYNAME, false);
}

} // namespace

// ---- life cycle ----

Model::Model(const std::shared_ptr<lumgen::sdf::Model>& program, project::Project* project)
    : project::Program(program, project), grid_(6.0), engine_(program), displayMode_(Plain), macroDepth_(0) {}

Model::~Model() {
    // The library's rows hold parts of the engine program, which goes with the members.
    delete library_;
}

// The constructor is private, so create is the way to get a model whose item tree, engine
// observation and library are set up by init.
std::shared_ptr<Model> Model::create(const std::shared_ptr<lumgen::sdf::Model>& program, project::Project* project) {
    registerMetaTypes();
    std::shared_ptr<Model> model(new Model(program, project));
    model->init();
    return model;
}

void Model::init() {
    grid_ = 6.0;
    // The root has no parent; the units, nets and texts containers all hang under it.
    root_ = ModelItem::create(this, nullptr, RootKind);
    units_ = ModelItem::create(this, root_.get(), UnitsKind);
    nets_ = ModelItem::create(this, root_.get(), NetsKind);
    texts_ = ModelItem::create(this, root_.get(), TextsKind);
    // This is how each announcement of this model is emitted again as modelChanged with the model.
    QObject::connect(this, &Model::dataChanged, this, &Model::on_data_changed);
    // on_notify handles exactly these four roles; its default case ignores anything else.
    engine_->registerObserver(
        {roles::NameChanged, roles::ProtectionChanged, roles::EdgeDelayChanged, roles::ActorNameRegistered}, this);
    QObject::connect(project(), &project::Project::deviceNameChanged, this, &Model::on_deviceNameChanged);
    library_ = new componentlibrary::Library(this);
    // reload fills the library with what the project holds now, and the two connections below keep
    // it current afterwards.
    library_->reload();
    QObject::connect(project(), &project::Project::deviceAdded, library_, &componentlibrary::Library::addDevice);
    QObject::connect(project(), &project::Project::deviceRemoved, library_, &componentlibrary::Library::removeDevice);
}

lumgen::model::Project* Model::engineProject() const { return engine_->getProject(); }

// The engine model is the source and the unit's engine actor the payload. Only attached units are
// reached, because detach takes an item out of its parent's children.
void Model::attachActors(bool attach) {
    for (ActorItem* unit : unitItems())
        unit->unit()->notify(attach ? roles::GraphElementAdded : roles::GraphElementRemoved, engine_.get(),
                             Variant(unit->unit()));
}

// ---- items and roles ----

QVariant Model::data(const ModelIndex& index, DataRole role) const {
    // These two roles are answered before the index is looked at, so the null index and an
    // unattached one get them too.
    if (role == GridRole)
        return grid_;
    if (role == AllItemsRole) {
        ModelIndexList indexes;
        // The registry is a std::map, so the list comes out in ascending ModelIndex order.
        for (const auto& entry : registry_)
            indexes.append(entry.first);
        return QVariant::fromValue(indexes);
    }
    // The null index stands for the model itself.
    if (index.isNull()) {
        if (role == NameRole)
            return project::toQString(engine_->getName());
        if (role == ProtectionRole)
            return static_cast<int>(engine_->protection());
        return QVariant();
    }
    // An index whose item is detached is not in the registry, so it gets an invalid QVariant.
    const ItemPtr found = item(index);
    return found ? found->data(role) : QVariant();
}

void Model::setData(const ModelIndex& index, const QVariant& value, DataRole role) {
    if (const ItemPtr found = item(index))
        found->setData(value, role);
    // The role is emitted even when no item took the value.
    emit dataChanged(index, role);
}

Model::ItemPtr Model::item(const ModelIndex& index) const {
    const auto found = registry_.find(index);
    return found == registry_.end() ? ItemPtr() : found->second;
}

QPointF Model::snap(const QPointF& position) const { return snapToGrid(position, grid_, 0); }

void Model::attach(ModelItem& item) {
    const ItemPtr held = item.self();
    if (item.parent_) {
        QList<ItemPtr>& siblings = item.parent_->children_;
        // detachedAt_ puts the item back at its former sibling position. For example, detached at
        // 2 of 4 siblings, it goes back in at 2 of the remaining 3. If the list has shrunk to 1 in
        // the meantime, 2 is out of range and the item is appended.
        if (item.detachedAt_ >= 0 && item.detachedAt_ < siblings.size())
            siblings.insert(item.detachedAt_, held);
        else
            siblings.append(held);
    }
    // The item now counts as attached again.
    item.detachedAt_ = -1;
    registry_[item.index_] = held;
    // What stood under the item while it was away comes back with it, before anyone hears of it.
    registerDescendants(item, true);
    // The item and its descendants are in the registry before the signal, so listeners can query
    // them.
    emit dataChanged(item.index_, AttachedRole);
}

void Model::registerDescendants(const ModelItem& item, bool attached) {
    // Detached items keep their children lists, which is what lets the same subtree come back on
    // attach.
    for (const ItemPtr& child : item.children_) {
        if (attached)
            registry_[child->index_] = child;
        else
            registry_.erase(child->index_);
        registerDescendants(*child, attached);
    }
}

void Model::detach(ModelItem& item) {
    // The parent's list may hold the last reference but one.
    const ItemPtr held = item.self();
    if (item.parent_) {
        // indexOf gives -1 for an item missing from the list, and a later attach then appends it.
        item.detachedAt_ = item.parent_->children_.indexOf(held);
        item.parent_->children_.removeAll(held);
    }
    // The signal goes out while the item is still in the registry, so listeners can still read its
    // data.
    emit dataChanged(item.index_, DetachedRole);
    registry_.erase(item.index_);
    // The registry holds attached items only: the lines of a removed net or the connectors of a removed
    // unit leave with it, and nothing outlives its parent in the registry.
    registerDescendants(item, false);
}

void Model::announce(const ModelIndex& index, DataRole role) {
    // thread() is the thread the model lives in. From any other thread, the lambda runs later in
    // that thread's event loop, with index and role copied.
    if (QThread::currentThread() == thread()) {
        emit dataChanged(index, role);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, index, role] { emit dataChanged(index, role); }, Qt::QueuedConnection);
}

QList<ActorItem*> Model::unitItems() const {
    QList<ActorItem*> units;
    for (const ItemPtr& unit : units_->children())
        units.append(static_cast<ActorItem*>(unit.get()));
    return units;
}

// ---- undo ----

void Model::beginUndoMacro(const QString& text) {
    // The depth counts only the macros opened through this model.
    ++macroDepth_;
    project()->beginUndoMacro(engine_.get(), text);
}

void Model::endUndoMacro(bool update) {
    project()->endUndoMacro(engine_.get(), update);
    // With nested macros, begin, begin, end, end emits MacrosClosedRole once, at the outer end.
    if (--macroDepth_ == 0)
        emit dataChanged(ModelIndex::null(), MacrosClosedRole);
}

bool Model::push(QUndoCommand* command) { return project()->push(command); }

// ---- units ----

bool Model::isGlobalVariableUnit(const ItemPtr& unit) {
    // Items that are not units give false.
    const auto* actor = dynamic_cast<const ActorItem*>(unit.get());
    return actor && actor->unit()->isGlobalVariable();
}

std::shared_ptr<ActorItem> Model::createActor(const ActorTypeId& type, const QPointF& position, const QSize& size,
                                              lumgen::device::model::DeviceInstance* instance, const VariantId& variant,
                                              bool temporary) {
    // The exclusive lock is held until the function returns, covering both the new vertex and its
    // item.
    lumgen::model::Program::ScopedLock lock;
    engine_->getExclusiveLock(lock);
    const auto unit = engine_->getSDFGraph()->addVertex(type, util::XmlString(), instance, variant);
    // When the engine makes no vertex, no item is made.
    if (!unit)
        return nullptr;
    return createActorItem(unit, position, size, showsName(engineProject(), variant), temporary);
}

std::shared_ptr<ActorItem> Model::createActorItem(const std::shared_ptr<lumgen::sdf::Actor>& unit,
                                                  const QPointF& position, const QSize& size, bool nameShown,
                                                  bool temporary) {
    auto item = ActorItem::create(this, units_.get(), unit, position, size, nameShown, temporary);
    if (unit->isGlobalVariable())
        emit globalVariableRefsChanged();
    return item;
}

void Model::insertActor(const ItemPtr& unit) {
    auto* actor = static_cast<ActorItem*>(unit.get());
    // A negative place means removeActor never noted one, so the unit is added at the end.
    const long place = actor->takeVertexPlace();
    if (place < 0)
        engine_->getSDFGraph()->addActor(actor->unit());
    else
        engine_->getSDFGraph()->reinsertActor(actor->unit(), static_cast<std::size_t>(place));
    unit->attach();
    if (isGlobalVariableUnit(unit))
        emit globalVariableRefsChanged();
}

void Model::removeActor(const ItemPtr& unit) {
    // This comes before detach, because setData reaches only items still in the registry.
    setData(unit->index(), false, DialogShownRole);
    unit->detach();
    auto* actor = static_cast<ActorItem*>(unit.get());
    const auto& graph = engine_->getSDFGraph();
    // The place must be read while the unit is still in the graph.
    actor->setVertexPlace(static_cast<long>(graph->getActorPlace(actor->unit())));
    graph->removeActor(actor->unit());
    if (isGlobalVariableUnit(unit))
        emit globalVariableRefsChanged();
}

// ---- nets ----

std::shared_ptr<NetItem> Model::connect(const ItemPtr& source, const ItemPtr& destination) {
    const auto* from = dynamic_cast<ConnectorItem*>(source.get());
    const auto* to = dynamic_cast<ConnectorItem*>(destination.get());
    // Non-connector items are turned down before the engine is touched.
    if (!from || !to)
        return nullptr;
    EdgeId edge = EdgeId::null();
    try {
        edge = engine_->getSDFGraph()->addEdge(from->connector()->getActor(), to->connector()->getActor(),
                                               from->connector(), to->connector());
    } catch (...) {
        // Every refusal of the engine (types, an occupied input, ...) leaves everything as it was.
        return nullptr;
    }
    // The net is made only after the engine accepted the edge.
    return createNet(source, destination, edge);
}

std::shared_ptr<NetItem> Model::createNet(const ItemPtr& source, const ItemPtr& destination, const EdgeId& edge) {
    auto net = NetItem::create(this, nets_.get(), source.get(), destination.get(), edge);
    createLine(net->linesItem(), source->index(), destination->index());
    return net;
}

Model::ItemPtr Model::createLine(const ItemPtr& linesItem, const ModelIndex& start, const ModelIndex& end) {
    auto line = LineItem::create(this, linesItem.get(), start, end);
    // Both connectors learn the new line through LineAttachedRole.
    setData(start, QVariant::fromValue(line->index()), LineAttachedRole);
    setData(end, QVariant::fromValue(line->index()), LineAttachedRole);
    return line;
}

void Model::insertNet(const ItemPtr& net, const EdgeValues& production, const EdgeValues& consumption,
                      const EdgeValues& delay) {
    auto* netItem = static_cast<NetItem*>(net.get());
    const auto* source = dynamic_cast<ConnectorItem*>(netItem->source());
    // A net whose source is not a connector is never attached.
    bool failed = !source;
    if (source) {
        // The edges go back in the reverse order of their removal, each to its place.
        const QList<ConnectorItem*> destinations = netItem->destinations();
        const NetItem::Places places = netItem->takePlaces();
        // removeNet noted each place before removing that edge, so B's place refers to the graph
        // without A. Reinserting C, then B, then A gives each edge the graph it was noted in.
        for (auto it = destinations.rbegin(); it != destinations.rend(); ++it) {
            ConnectorItem* destination = *it;
            const auto& graph = engine_->getSDFGraph();
            const auto sourceUnit = source->connector()->getActor();
            const auto destinationUnit = destination->connector()->getActor();
            try {
                // A destination without a noted place gets a plain addEdge under the net's edge
                // id. A missing production or consumption counts as 1, and a missing delay as 0.
                if (places.contains(destination))
                    graph->reinsertEdge(sourceUnit, destinationUnit, source->connector(), destination->connector(),
                                        production.value(destination, 1), consumption.value(destination, 1),
                                        delay.value(destination, 0), netItem->edgeId(destination),
                                        places.value(destination));
                else
                    graph->addEdge(sourceUnit, destinationUnit, source->connector(), destination->connector(),
                                   production.value(destination, 1), consumption.value(destination, 1),
                                   delay.value(destination, 0), netItem->edgeId(destination));
            } catch (...) {
                // The other destinations are still tried; the net stays out of the model.
                failed = true;
            }
        }
    }
    // After any refusal, the edges accepted before stay in the graph while the net stays detached.
    if (failed)
        return;
    net->attach();
    QList<ItemPtr> lines;
    // Only the lines are collected; the other outputs are not wanted.
    netItem->collect(&lines, nullptr, nullptr);
    for (const ItemPtr& line : lines) {
        const auto* lineItem = static_cast<LineItem*>(line.get());
        // Attach re-registers the lines silently, so each line is announced to its connectors and
        // as attached here.
        setData(lineItem->start(), QVariant::fromValue(line->index()), LineAttachedRole);
        setData(lineItem->end(), QVariant::fromValue(line->index()), LineAttachedRole);
        emit dataChanged(line->index(), AttachedRole);
    }
}

void Model::removeNet(const ItemPtr& net) {
    auto* netItem = static_cast<NetItem*>(net.get());
    const auto& graph = engine_->getSDFGraph();
    NetItem::Places places;
    for (ConnectorItem* destination : netItem->destinations()) {
        // The place is read before the edge's removal, and after the removals of the destinations
        // before it.
        places.insert(destination, graph->getEdgePlace(netItem->edgeId(destination)));
        graph->removeEdge(netItem->edgeId(destination));
    }
    // The places are stored on the net so that insertNet can take them back.
    netItem->setPlaces(places);
    net->detach();
    QList<ItemPtr> lines;
    netItem->collect(&lines, nullptr, nullptr);
    for (const ItemPtr& line : lines) {
        const auto* lineItem = static_cast<LineItem*>(line.get());
        // Detach drops the lines from the registry silently, so their connectors and listeners are
        // told here.
        setData(lineItem->start(), QVariant::fromValue(line->index()), LineDetachedRole);
        setData(lineItem->end(), QVariant::fromValue(line->index()), LineDetachedRole);
        emit dataChanged(line->index(), DetachedRole);
    }
}

// ---- texts ----

std::shared_ptr<TextItem> Model::createText(const QPointF& position, const QString& text) {
    return TextItem::create(this, texts_.get(), text, position);
}

// Texts have no engine part; attach and detach are all there is.
void Model::insertText(const ItemPtr& text) { text->attach(); }

void Model::removeText(const ItemPtr& text) { text->detach(); }

// ---- queries ----

bool Model::isConnectable(const ModelIndex& a, const ModelIndex& b) const {
    // An index without an item gives an invalid QVariant, whose toInt is 0. Two such indexes
    // therefore count as not connectable.
    return data(a, DirectionRole).toInt() != data(b, DirectionRole).toInt();
}

bool Model::isCompatible(const ItemPtr& first, const ItemPtr& second) const {
    const auto* a = dynamic_cast<const ConnectorItem*>(first.get());
    const auto* b = dynamic_cast<const ConnectorItem*>(second.get());
    if (!a || !b)
        return false;
    return engine_->getSDFGraph()->isCompatible(a->connector()->getActor(), b->connector()->getActor(), a->connector(),
                                                b->connector());
}

bool Model::isUniqueActorName(const QString& name, const ModelIndex& unit) const {
    const auto* actor = dynamic_cast<ActorItem*>(item(unit).get());
    // An index that is not a unit passes an empty actor to the engine.
    return engine_->getSDFGraph()->isUniqueActorName(project::toXmlString(name),
                                                     actor ? actor->unit() : std::shared_ptr<lumgen::sdf::Actor>());
}

// ---- the drag preview ----

bool Model::actorDragEnter(const DragActorDescriptor& descriptor, const QPointF& position) {
    // A null type makes nothing.
    if (descriptor.type.isNull())
        return false;
    const auto variant = engineProject()->actorVariantRegistry()->getType(descriptor.variant);
    lumgen::device::model::DeviceInstance* instance =
        variant && variant->getDeviceInstance() ? variant->getDeviceInstance()->topLevelDeviceInstance() : nullptr;
    temporaryActor_ = createActor(descriptor.type, position, QSize(), instance, descriptor.variant, true);
    return temporaryActor_ != nullptr;
}

void Model::actorDragMove(const QPointF& position) {
    // The move goes through setData so that PositionRole is announced.
    if (temporaryActor_)
        setData(temporaryActor_->index(), position, PositionRole);
}

void Model::actorDragLeave() {
    if (!temporaryActor_)
        return;
    // This takes the temporary unit's engine unit out of the graph.
    removeActor(temporaryActor_);
    dropTemporaryActor();
    emit temporaryActorDone(false);
}

void Model::actorDropped(const QPointF& position) {
    if (!temporaryActor_)
        return;
    const auto unit = temporaryActor_->unit();
    // The new, non-temporary item reuses the temporary item's engine unit, which is still in the
    // graph. Only the temporary item is dropped afterwards.
    auto dropped = createActorItem(unit, position, QSize(), showsName(engineProject(), unit->getVariantId()), false);
    push(new actions::AddActor(this, dropped));
    dropTemporaryActor();
    emit temporaryActorDone(true);
}

void Model::dropTemporaryActor() {
    // The local keeps the item alive for the rest of the call while the member is emptied.
    const auto temporary = std::move(temporaryActor_);
    temporaryActor_.reset();
    // After actorDragLeave, removeActor has already detached the item, so its index is no longer
    // mapped to it here.
    if (item(temporary->index()) == temporary)
        temporary->detach();
    temporary->unregisterChildren();
}

// ---- the project's and the engine's news ----

void Model::on_project_lastRunValuesShownChanged(bool shown) {
    // Hiding the values in edit mode reuses the refresh that follows a mode change.
    if (!shown && project()->getMode() == project::Owner::Mode_Edit)
        on_project_modeChanged(project::Owner::Mode_Edit);
}

void Model::on_project_modeChanged(project::Owner::Mode_t mode) {
    if (mode != project::Owner::Mode_Edit)
        return;
    project::Project* owner = project();
    // The flag is switched off for the emissions and restored to its former value afterwards.
    const bool raise = owner->raiseTabOnModelChange();
    owner->setRaiseTabOnModelChange(false);
    for (ActorItem* unit : unitItems()) {
        for (const ModelIndex& connector : unit->data(ConnectorsRole).value<ModelIndexList>())
            emit dataChanged(connector, ValueRole);
        for (const ModelIndex& variable : unit->data(StateVariablesRole).value<ModelIndexList>())
            emit dataChanged(variable, ValueRole);
    }
    owner->setRaiseTabOnModelChange(raise);
}

void Model::on_project_executionModeChanged() {
    const int mode = static_cast<int>(project()->getExecutionMode());
    for (ActorItem* unit : unitItems())
        unit->setData(mode, ExecutionModeRole);
}

void Model::on_deviceNameChanged(project::DevicePtr device) {
    // Units are matched to the device by comparing device instance pointers.
    if (!device)
        return;
    for (ActorItem* unit : unitItems())
        if (unit->unit()->getDeviceInstance() == device->deviceInstance().get())
            emit dataChanged(unit->index(), DeviceNameRole);
}

void Model::on_data_changed(ModelIndex index, DataRole role) { emit modelChanged(this, index, role); }

// These notifications may arrive off the model's thread, which is why announce is used and not
// emit.
void Model::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*, const Variant& payload) {
    switch (role) {
    case roles::ActorNameRegistered: {
        const auto* unit = payload.get<std::shared_ptr<lumgen::sdf::Actor>>();
        // get yields null when the payload holds another type, and the notification is then
        // ignored.
        if (!unit)
            return;
        for (ActorItem* item : unitItems())
            if (item->unit() == *unit)
                announce(item->index(), NameRole);
        return;
    }
    case roles::EdgeDelayChanged: {
        const auto* edge = payload.get<EdgeId>();
        if (!edge)
            return;
        // The search stops at the first net whose destination edges include the edge.
        for (const ItemPtr& net : nets_->children()) {
            const auto* netItem = static_cast<NetItem*>(net.get());
            if (!netItem->destinationEdges().values().contains(*edge))
                continue;
            for (const ModelIndex& line : netItem->data(NetLinesRole).value<ModelIndexList>())
                announce(line, DelayChangedRole);
            return;
        }
        return;
    }
    case roles::NameChanged:
        // Program-level roles are announced on the null index, which is the model itself.
        announce(ModelIndex::null(), NameRole);
        return;
    case roles::ProtectionChanged:
        announce(ModelIndex::null(), ProtectionRole);
        return;
    default:
        return;
    }
}

} // namespace model
} // namespace sdf
} // namespace wirebench
