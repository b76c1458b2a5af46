/*
 * Keeps one program's data-flow graph in two layers. SDFAdjacencyList owns the vertex and edge
 * nodes in linked lists and wires each edge into its endpoints' edge lists. SDFGraph maps units
 * and edge ids onto those nodes, keeps the name index, negotiates connector types and announces
 * every change. Each mutating SDFGraph method takes the program's exclusive lock before touching
 * the lists, and the place getters let a removed unit or edge return to the same list positions.
 * Edge insertion checks connectors and rates, negotiates types, adds the node, records the id and
 * then connects both connectors, undoing the node when a connector refuses.
 */
#include <engine/sdf/SDFGraph.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Exceptions.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantAttributes.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SpecialActorTypes.h>
#include <engine/sdf/gen/SDFVisitor.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace lumgen {
namespace sdf {

using lumgen::model::Program;
using lumgen::model::Type;
using lumgen::model::TypeId;
using lumgen::model::TypePtr;
using lumgen::model::TypeTemplate;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

/// Counts every unit added to any graph of the process; its value is the unit's vertex index.
std::atomic<std::uint32_t> vertexCounter{0};

/// The exclusive lock of the graph's program (none for a graph without program).
void lockProgram(Model* program, Program::ScopedLock& lock) {
    // A graph made without a program leaves the lock untouched, so its changes run without the
    // program lock.
    if (program)
        program->getExclusiveLock(lock);
}

} // namespace

// ---- the graph proper ----

SDFAdjacencyList::vertex_descriptor SDFAdjacencyList::addVertex(SDFvertexBundle bundle) {
    // Ownership stays in vertices_; the returned raw pointer is the descriptor, and it stays valid
    // until removeVertex because list nodes never move.
    auto node = std::make_unique<VertexNode>();
    node->bundle = std::move(bundle);
    vertices_.push_back(std::move(node));
    return vertices_.back().get();
}

namespace {

/// The iterator at that place of the list (its end when the place lies beyond it).
template <class List>
typename List::iterator at(List& list, std::size_t place) {
    auto it = list.begin();
    // Linear walk. For example, place 3 in a list of 2 stops at end after two steps, so the insert
    // that follows appends.
    for (std::size_t i = 0; i < place && it != list.end(); ++i)
        ++it;
    return it;
}

/// The place of the element in the list (the list's size when it is absent).
template <class List, class Match>
std::size_t placeOf(const List& list, Match matches) {
    // Counting stops at the first match; with no match the loop runs out and place equals the
    // size, for example 4 for a four-element list.
    std::size_t place = 0;
    for (const auto& element : list) {
        if (matches(element))
            break;
        ++place;
    }
    return place;
}

} // namespace

SDFAdjacencyList::vertex_descriptor SDFAdjacencyList::addVertex(SDFvertexBundle bundle, std::size_t place) {
    auto node = std::make_unique<VertexNode>();
    node->bundle = std::move(bundle);
    // The descriptor is taken before the move, because node is empty afterwards.
    vertex_descriptor vertex = node.get();
    vertices_.insert(at(vertices_, place), std::move(node));
    return vertex;
}

std::size_t SDFAdjacencyList::vertexPlace(vertex_descriptor vertex) const {
    // Linear in the number of vertices, so getActorPlace pays a full walk in the worst case.
    return placeOf(vertices_, [vertex](const std::unique_ptr<VertexNode>& node) { return node.get() == vertex; });
}

void SDFAdjacencyList::removeVertex(vertex_descriptor vertex) {
    // Frees the node only; the source and target pointers of edges still attached are not touched,
    // so SDFGraph::removeActor removes those edges before calling this.
    vertices_.remove_if([vertex](const std::unique_ptr<VertexNode>& node) { return node.get() == vertex; });
}

SDFAdjacencyList::edge_descriptor SDFAdjacencyList::addEdge(vertex_descriptor source, vertex_descriptor target,
                                                            SDFedgeBundle bundle) {
    auto node = std::make_unique<EdgeNode>();
    node->source = source;
    node->target = target;
    node->bundle = std::move(bundle);
    edge_descriptor edge = node.get();
    edges_.push_back(std::move(node));
    // For a self-loop, source and target are the same node, so the edge lands in both lists of
    // that vertex.
    source->outEdges.push_back(edge);
    target->inEdges.push_back(edge);
    return edge;
}

SDFAdjacencyList::edge_descriptor SDFAdjacencyList::addEdge(vertex_descriptor source, vertex_descriptor target,
                                                            SDFedgeBundle bundle, const EdgePlace& place) {
    auto node = std::make_unique<EdgeNode>();
    node->source = source;
    node->target = target;
    node->bundle = std::move(bundle);
    edge_descriptor edge = node.get();
    // Each of the three lists takes its own place, so an edge can regain its exact position in all
    // of them, for example {edge 2, out 0, in 1}.
    edges_.insert(at(edges_, place.edge), std::move(node));
    source->outEdges.insert(at(source->outEdges, place.out), edge);
    target->inEdges.insert(at(target->inEdges, place.in), edge);
    return edge;
}

EdgePlace SDFAdjacencyList::edgePlace(edge_descriptor edge) const {
    const auto isEdge = [edge](edge_descriptor other) { return other == edge; };
    EdgePlace place;
    place.edge = placeOf(edges_, [edge](const std::unique_ptr<EdgeNode>& node) { return node.get() == edge; });
    // Reads the endpoints through the descriptor, so this must run while the edge is still in the
    // graph, that is, before removeEdge.
    place.out = placeOf(edge->source->outEdges, isEdge);
    place.in = placeOf(edge->target->inEdges, isEdge);
    return place;
}

void SDFAdjacencyList::removeEdge(edge_descriptor edge) {
    // Endpoint lists are cleared while the owning node is still alive; for a self-loop both
    // removals act on the same vertex.
    edge->source->outEdges.remove(edge);
    edge->target->inEdges.remove(edge);
    edges_.remove_if([edge](const std::unique_ptr<EdgeNode>& node) { return node.get() == edge; });
}

// ---- construction ----

SDFGraph::SDFGraph(Model* owner) : model_(owner) {}

SDFGraph::~SDFGraph() = default;

// Plain new because the constructor is private.
std::shared_ptr<SDFGraph> SDFGraph::create(Model* owner) { return std::shared_ptr<SDFGraph>(new SDFGraph(owner)); }

void SDFGraph::acceptGenerator(lumutil::gen::Generator& generator) {
    // Only generators that are also SDFVisitors can walk the graph; for any other generator the
    // cast yields null.
    auto* visitor = dynamic_cast<gen::SDFVisitor*>(&generator);
    if (!visitor)
        throw gen::NoSDFVisitor();
    visitor->visitSDFGraph(getPtr());
}

bool SDFGraph::hasSpecialType(const Actor& actor) {
    const auto actorType = ActorTypeRegistry::singleton().getType(actor.getTypeId());
    // A type id the registry does not know counts as not special.
    return actorType && (isGlobalVariableType(actorType->getXmlId()) || isInterfaceType(actorType->getXmlId()));
}

// ---- units ----

std::shared_ptr<Actor> SDFGraph::addVertex(const ActorTypeId& typeId, const util::XmlString& name,
                                           device::model::DeviceInstance* instance, const VariantId& variantId) {
    Program::ScopedLock lock;
    lockProgram(model_, lock);
    auto actor = Actor::create(getPtr(), typeId, name, instance, variantId);
    if (actor) {
        // The parent program is set before addActor, so the unit already has it when the
        // GraphElementAdded notifications run.
        actor->addParentProgram(model_);
        addActor(actor);
    }
    return actor;
}

void SDFGraph::addActor(const std::shared_ptr<Actor>& actor) { insertActor(actor, nullptr); }

void SDFGraph::reinsertActor(const std::shared_ptr<Actor>& actor, std::size_t place) { insertActor(actor, &place); }

void SDFGraph::insertActor(const std::shared_ptr<Actor>& actor, const std::size_t* place) {
    Program::ScopedLock lock;
    lockProgram(model_, lock);
    SDFvertexBundle bundle;
    // fetch_add returns the value before the increment, so the first unit of the process gets 0
    // and the next gets 1, across all graphs; a reinserted unit receives a fresh index.
    bundle.index = vertexCounter.fetch_add(1);
    bundle.actor = actor;
    // actors_ is filled before registerActorByName, so removeActor can still find a unit whose
    // name registration threw.
    actors_[actor] = place ? graph_.addVertex(std::move(bundle), *place) : graph_.addVertex(std::move(bundle));
    registerActorByName(actor->getName(), actor);
    // The unit hears of its addition before the graph's observers do.
    notifyUnit(*actor, roles::GraphElementAdded, Variant(actor));
    notify(roles::GraphElementAdded, this, Variant(actor));
}

void SDFGraph::removeActor(const std::shared_ptr<Actor>& actor) {
    Program::ScopedLock lock;
    lockProgram(model_, lock);
    const Vertex vertex = getVertex(actor);
    // Ids are gathered first because removeEdge unlinks nodes from the very list being walked.
    std::vector<EdgeId> attached;
    for (Edge edge : graph_.edges())
        if (Graph::source(edge) == vertex || Graph::target(edge) == vertex)
            attached.push_back(edge->bundle.id);
    for (const EdgeId& id : attached)
        removeEdge(id, true);
    actors_.erase(actor);
    // Special units never enter the index; the two-argument overload also spares another unit that
    // holds the same name.
    if (!hasSpecialType(*actor))
        deregisterActorByName(actor->getName(), actor);
    // The vertex goes only after its edges, as removeVertex requires; the caller's shared pointer
    // keeps the unit alive for the notifications below.
    graph_.removeVertex(vertex);
    notifyUnit(*actor, roles::GraphElementRemoved, Variant(actor));
    notify(roles::GraphElementRemoved, this, Variant(actor));
}

std::size_t SDFGraph::getActorPlace(const std::shared_ptr<Actor>& actor) const {
    // getVertex throws for an unknown unit before any walk.
    return graph_.vertexPlace(getVertex(actor));
}

void SDFGraph::notifyUnit(Actor& actor, roles::DataRole role, const Variant& payload) {
    // The unit's variant counts its use at the top of the unit's device tree and announces it there
    // while the unit's own notification runs. That instance is an ancestor of the unit and is locked
    // first, as everywhere else (a run registering at the instance locks it, then its units).
    device::model::DeviceInstance* instance = actor.getDeviceInstance();
    if (instance)
        instance = instance->topLevelDeviceInstance();
    // Without a device instance, deviceLock stays empty and the notification runs under the
    // program lock alone.
    std::unique_lock<std::recursive_mutex> deviceLock;
    if (instance)
        deviceLock = instance->holdLock();
    actor.notify(role, this, payload);
}

SDFGraph::Vertex SDFGraph::getVertex(const std::shared_ptr<Actor>& actor) const {
    const auto found = actors_.find(actor);
    if (found == actors_.end())
        throw ActorNotRegistered(actor);
    return found->second;
}

// A null vertex yields an empty unit instead of being dereferenced.
std::shared_ptr<Actor> SDFGraph::getActor(Vertex vertex) const { return vertex ? vertex->bundle.actor : nullptr; }

std::shared_ptr<Actor> SDFGraph::getActorByName(const util::XmlString& name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : found->second;
}

bool SDFGraph::isUniqueActorName(const util::XmlString& name, const std::shared_ptr<Actor>& actor) const {
    // Special units pass whatever the index holds, matching their absence from it.
    if (actor && hasSpecialType(*actor))
        return true;
    const auto found = names_.find(name);
    // A unit that is given its own current name is accepted.
    return found == names_.end() || found->second == actor;
}

void SDFGraph::registerActorByName(const util::XmlString& name, const std::shared_ptr<Actor>& actor) {
    const auto variant = actor->getActorVariant();
    // No variant or no attributes means renaming is allowed; a missing ALLOWRENAME attribute
    // defaults to true.
    const auto& attributes = variant ? variant->getAttributes() : nullptr;
    const bool renamable = !attributes || attributes->getBooleanValue(ActorVariantAttributes::ALLOWRENAME, true);
    if (!name.isEmpty() && renamable && !hasSpecialType(*actor)) {
        // try_emplace leaves an existing entry as it is, so the earlier holder keeps the name when
        // this throws.
        if (!names_.try_emplace(name, actor).second)
            throw NameIsNotUniqueException(name);
    }
    // Announced even when no entry was made, for an empty name, a special type or a fixed name.
    notify(roles::ActorNameRegistered, this, Variant(actor));
}

void SDFGraph::deregisterActorByName(const util::XmlString& name) {
    // Empty names are never entered, so there is nothing to erase.
    if (!name.isEmpty())
        names_.erase(name);
}

void SDFGraph::deregisterActorByName(const util::XmlString& name, const std::shared_ptr<Actor>& actor) {
    const auto named = names_.find(name);
    // For example, with a fixed-name unit called A and a renamable unit called A, removing the
    // fixed one finds the entry held by the other unit and leaves it.
    if (named != names_.end() && named->second == actor)
        deregisterActorByName(name);
}

// ---- edges ----

SDFGraph::EdgeId SDFGraph::addEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                                   const std::shared_ptr<Connector>& outConnector,
                                   const std::shared_ptr<Connector>& inConnector) {
    return addEdge(source, target, outConnector, inConnector, 1, 1, 0);
}

SDFGraph::EdgeId SDFGraph::addEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                                   const std::shared_ptr<Connector>& outConnector,
                                   const std::shared_ptr<Connector>& inConnector, std::uint32_t production,
                                   std::uint32_t consumption, std::uint32_t delay) {
    // A default-constructed EdgeId is the new id; the same value is returned once the insertion
    // succeeds.
    const EdgeId id;
    addEdge(source, target, outConnector, inConnector, production, consumption, delay, id);
    return id;
}

void SDFGraph::addEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                       const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector,
                       const EdgeId& id) {
    addEdge(source, target, outConnector, inConnector, 1, 1, 0, id);
}

void SDFGraph::checkRates(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                          const SDFedgeBundle& bundle) {
    // Delay is not checked; 0 is a valid delay.
    if (bundle.production == 0 || bundle.consumption == 0)
        throw SDFInvalidEdgeRate(source, target, bundle.outConnector, bundle.inConnector, bundle.id.toString(),
                                 bundle.production, bundle.consumption);
}

void SDFGraph::addEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                       const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector,
                       std::uint32_t production, std::uint32_t consumption, std::uint32_t delay, const EdgeId& id) {
    insertEdge(source, target, outConnector, inConnector, production, consumption, delay, id, nullptr);
}

void SDFGraph::reinsertEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                            const std::shared_ptr<Connector>& outConnector,
                            const std::shared_ptr<Connector>& inConnector, std::uint32_t production,
                            std::uint32_t consumption, std::uint32_t delay, const EdgeId& id, const EdgePlace& place) {
    insertEdge(source, target, outConnector, inConnector, production, consumption, delay, id, &place);
}

EdgePlace SDFGraph::getEdgePlace(const EdgeId& id) const { return graph_.edgePlace(getEdge(id)); }

void SDFGraph::insertEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                          const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector,
                          std::uint32_t production, std::uint32_t consumption, std::uint32_t delay, const EdgeId& id,
                          const EdgePlace* place) {
    Program::ScopedLock lock;
    lockProgram(model_, lock);
    // Owner and compatibility checks run before anything is built, so a rejected edge changes
    // nothing.
    if (!source || !target || !source->hasOutConnector(outConnector) || !target->hasInConnector(inConnector) ||
        !isCompatible(source, target, outConnector, inConnector))
        throw SDFConnectorTypesDoNotMatch(source, target, outConnector, inConnector);

    SDFedgeBundle bundle;
    bundle.production = production;
    bundle.consumption = consumption;
    bundle.delay = delay;
    bundle.outConnector = outConnector;
    bundle.inConnector = inConnector;
    bundle.id = id;
    // Rates are checked before negotiation, so an invalid rate leaves the connector types as they
    // were.
    checkRates(source, target, bundle);
    // Both throw ActorNotRegistered for a unit outside this graph, still before any change.
    const Vertex sourceVertex = getVertex(source);
    const Vertex targetVertex = getVertex(target);

    // Type negotiation: one side takes the other's type where its template allows.
    const TypePtr outType = outConnector->getType();
    const TypePtr inType = inConnector->getType();
    const bool outSelects = outConnector->canSelectType();
    const bool inSelects = inConnector->canSelectType();
    // Negotiation runs only when the two ids differ and at least one side may select its type.
    if (outType->getId(false) != inType->getId(false) && (outSelects || inSelects)) {
        bool accepted = true;
        const Type::SpecializationSet common = inType->specializationIntersection(outType);
        // For example, with the output fixed to type T and an input template that lists T among
        // its specializations, the intersection holds T, so the target side switches to T.
        if (common.count(outType->getId(false)) != 0 && inSelects) {
            accepted = setType(target, inType, outType->getId(false));
        } else if (common.count(inType->getId(false)) != 0 && outSelects) {
            accepted = setType(source, outType, inType->getId(false));
        } else if (outSelects && inSelects && common.size() == 1) {
            setType(target, inType, *common.begin());
            setType(source, outType, *common.begin());
        }
        if (!accepted)
            throw SDFConnectorTypesDoNotMatch(source, target, outConnector, inConnector);
    }

    // Without a place, the edge is appended to all three lists.
    const Edge edge = place ? graph_.addEdge(sourceVertex, targetVertex, bundle, *place)
                            : graph_.addEdge(sourceVertex, targetVertex, bundle);
    if (!edge)
        throw SDFCouldNotInsertedEdge();
    // The id is recorded before connecting, so removeEdge(id, false) can find the edge and undo it
    // below.
    edges_[id] = edge;

    // The input is tried only after the output accepts; either refusal leads to removeEdge, which
    // disconnects both and drops the node without announcing it.
    if (outConnector->connect(id) && inConnector->connect(id)) {
        notify(roles::GraphElementAdded, this, Variant(EdgeInfo(outConnector, inConnector, id)));
        return;
    }
    removeEdge(id, false);
    throw SDFInConnectorAlreadyConnected(target, inConnector);
}

bool SDFGraph::setType(const std::shared_ptr<Actor>& actor, const TypePtr& type, const TypeId& typeId) {
    // A global-variable unit takes the template of the project variable that bears its name; the
    // passed type is not used for it.
    if (actor->isGlobalVariable()) {
        lumgen::model::Project* project = model_ ? model_->getProject() : nullptr;
        const auto variable = project ? project->globalVariableByName(actor->getName().toStdString()) : nullptr;
        if (!variable || !variable->canSelectType())
            return false;
        auto* typeTemplate = dynamic_cast<TypeTemplate*>(variable->getType().get());
        if (!typeTemplate)
            return false;
        // The previous specialization is restored when the template rejects the new one, so a
        // refused negotiation leaves the variable as it was.
        const TypeId previous = typeTemplate->getCurrentSpecializationId();
        try {
            typeTemplate->setCurrentSpecializationId(typeId);
            return true;
        } catch (const InterfaceTypeMismatchException&) {
            typeTemplate->setCurrentSpecializationId(previous);
            return false;
        }
    }
    auto* typeTemplate = dynamic_cast<TypeTemplate*>(type.get());
    if (!typeTemplate)
        return false;
    typeTemplate->setCurrentSpecializationId(typeId);
    return true;
}

void SDFGraph::removeEdge(const EdgeId& id) { removeEdge(id, true); }

void SDFGraph::removeEdge(const EdgeId& id, bool notifyRemoval) {
    Program::ScopedLock lock;
    lockProgram(model_, lock);
    const auto found = edges_.find(id);
    if (found == edges_.end())
        throw EdgeNotRegistered();
    const Edge edge = found->second;
    // EdgeInfo is built first, so the notification still carries the connectors after the node is
    // freed.
    const EdgeInfo info(edge->bundle.outConnector, edge->bundle.inConnector, id);
    // The connectors are disconnected while the bundle they are read from is still alive.
    info.outConnector->disconnect(id);
    info.inConnector->disconnect(id);
    graph_.removeEdge(edge);
    edges_.erase(found);
    if (notifyRemoval)
        notify(roles::GraphElementRemoved, this, Variant(info));
}

SDFGraph::Edge SDFGraph::getEdge(const EdgeId& id) const {
    const auto found = edges_.find(id);
    if (found == edges_.end())
        throw EdgeNotRegistered();
    return found->second;
}

void SDFGraph::setDelay(Edge edge, std::uint32_t delay) {
    Program::ScopedLock lock;
    lockProgram(model_, lock);
    edge->bundle.delay = delay;
    // Any delay is stored, 0 included, without a check.
    notify(roles::EdgeDelayChanged, this, Variant(edge->bundle.id));
}

void SDFGraph::setRate(Edge edge, std::uint32_t SDFedgeBundle::*rate, std::uint32_t value) {
    Program::ScopedLock lock;
    lockProgram(model_, lock);
    // The rate is checked on a copy, so a rejected value leaves the stored bundle untouched;
    // unlike setDelay, no notification follows.
    SDFedgeBundle changed = edge->bundle;
    changed.*rate = value;
    // The units for the exception are read from the connectors, since the edge stores no unit
    // pointers.
    checkRates(changed.outConnector->getActor(), changed.inConnector->getActor(), changed);
    edge->bundle.*rate = value;
}

void SDFGraph::setConsumption(Edge edge, std::uint32_t consumption) {
    setRate(edge, &SDFedgeBundle::consumption, consumption);
}

void SDFGraph::setProduction(Edge edge, std::uint32_t production) {
    setRate(edge, &SDFedgeBundle::production, production);
}

bool SDFGraph::isCompatible(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                            const std::shared_ptr<Connector>& outConnector,
                            const std::shared_ptr<Connector>& inConnector) const {
    const ActorTypeRegistry& actorTypes = ActorTypeRegistry::singleton();
    // Units whose type the registry does not know cannot be joined.
    if (!source || !target || !actorTypes.getType(source->getTypeId()) || !actorTypes.getType(target->getTypeId()))
        return false;
    if (!source->hasOutConnector(outConnector) || !target->hasInConnector(inConnector))
        return false;
    const TypePtr& outType = outConnector->getType();
    const TypePtr& inType = inConnector->getType();
    // Directions are checked, so passing the two connectors swapped yields false.
    if (!outType || !inType || outConnector->getDirection() != ConnectorType::Output ||
        inConnector->getDirection() != ConnectorType::Input)
        return false;
    // An exact pass by the type checker settles it; otherwise a selectable side and a shared
    // specialization are needed, which insertEdge's negotiation then picks.
    if (lumgen::model::TypeRegistry::singleton().typeChecker().check(outType, inType))
        return true;
    if (!outConnector->canSelectType() && !inConnector->canSelectType())
        return false;
    return !inType->specializationIntersection(outType).empty();
}

bool SDFGraph::isConnectable(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                             const std::shared_ptr<Connector>& outConnector,
                             const std::shared_ptr<Connector>& inConnector) const {
    // A free input is the only extra requirement; insertEdge learns that an input is taken only
    // when connect refuses.
    if (!inConnector || !target || !target->hasInConnector(inConnector) || inConnector->getNumConnectedEdges() != 0)
        return false;
    return isCompatible(source, target, outConnector, inConnector);
}

} // namespace sdf
} // namespace lumgen
