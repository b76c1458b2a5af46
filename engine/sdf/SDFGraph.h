#pragma once

#include <engine/model/Observer.h>
#include <engine/sdf/EdgePlace.h>
#include <engine/model/UniqueId.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/Generator.h>

#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lumgen {

class SDFedge;

namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device
namespace model {
class Type;
} // namespace model

namespace sdf {

class Actor;
class ActorType;
class ActorVariantDescriptor;
class Connector;
class Model;

/// The property of a vertex: its running number and its unit.
struct SDFvertexBundle {
    /// Drawn from one process-wide counter when the unit enters a graph; unique per vertex.
    std::uint64_t index = 0;
    std::shared_ptr<Actor> actor;
};

/// The property of an edge: its rates, its two connectors and its id.
struct SDFedgeBundle {
    std::uint32_t delay = 0;
    std::uint32_t consumption = 1;
    std::uint32_t production = 1;
    std::shared_ptr<Connector> inConnector;
    std::shared_ptr<Connector> outConnector;
    util::UniqueId<SDFedge> id = util::UniqueId<SDFedge>::null();
};

/// The bidirectional graph proper: vertices and edges in linked lists, so that descriptors stay
/// valid while others come and go, and every walk runs in insertion order (vertices in the order
/// units were added, the edge list and each vertex's out-edges and in-edges in the order edges were
/// added). Descriptors are plain pointers to the nodes; walkers (scheduler, generators, run) read it
/// through SDFGraph::getGraph.
class SDFAdjacencyList {
public:
    struct VertexNode;
    struct EdgeNode;
    using vertex_descriptor = VertexNode*;
    using edge_descriptor = EdgeNode*;
    using EdgeList = std::list<edge_descriptor>;

    struct VertexNode {
        SDFvertexBundle bundle;
        EdgeList outEdges;
        EdgeList inEdges;
    };
    struct EdgeNode {
        vertex_descriptor source = nullptr;
        vertex_descriptor target = nullptr;
        SDFedgeBundle bundle;
    };

    /// A range over owned nodes that yields their descriptors.
    template <class Node>
    class Range {
    public:
        using Storage = std::list<std::unique_ptr<Node>>;
        class iterator {
        public:
            using iterator_category = std::bidirectional_iterator_tag;
            using value_type = Node*;
            using difference_type = std::ptrdiff_t;
            using pointer = Node* const*;
            using reference = Node*;
            iterator() = default;
            explicit iterator(typename Storage::const_iterator it) : it_(it) {}
            Node* operator*() const { return it_->get(); }
            iterator& operator++() {
                ++it_;
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++it_;
                return old;
            }
            iterator& operator--() {
                --it_;
                return *this;
            }
            bool operator==(const iterator& other) const { return it_ == other.it_; }
            bool operator!=(const iterator& other) const { return it_ != other.it_; }

        private:
            typename Storage::const_iterator it_;
        };
        explicit Range(const Storage& storage) : storage_(&storage) {}
        iterator begin() const { return iterator(storage_->cbegin()); }
        iterator end() const { return iterator(storage_->cend()); }
        std::size_t size() const { return storage_->size(); }
        bool empty() const { return storage_->empty(); }

    private:
        const Storage* storage_;
    };

    SDFAdjacencyList() = default;
    SDFAdjacencyList(const SDFAdjacencyList&) = delete;
    SDFAdjacencyList& operator=(const SDFAdjacencyList&) = delete;

    Range<VertexNode> vertices() const { return Range<VertexNode>(vertices_); }
    Range<EdgeNode> edges() const { return Range<EdgeNode>(edges_); }
    const EdgeList& outEdges(vertex_descriptor vertex) const { return vertex->outEdges; }
    const EdgeList& inEdges(vertex_descriptor vertex) const { return vertex->inEdges; }
    static vertex_descriptor source(edge_descriptor edge) { return edge->source; }
    static vertex_descriptor target(edge_descriptor edge) { return edge->target; }
    std::size_t numVertices() const { return vertices_.size(); }
    std::size_t numEdges() const { return edges_.size(); }

    const SDFvertexBundle& operator[](vertex_descriptor vertex) const { return vertex->bundle; }
    SDFvertexBundle& operator[](vertex_descriptor vertex) { return vertex->bundle; }
    const SDFedgeBundle& operator[](edge_descriptor edge) const { return edge->bundle; }
    SDFedgeBundle& operator[](edge_descriptor edge) { return edge->bundle; }

    /// Appends a vertex at the end of the vertex list.
    vertex_descriptor addVertex(SDFvertexBundle bundle);
    /// Puts a vertex at that place of the vertex list (the end when the place lies beyond it).
    vertex_descriptor addVertex(SDFvertexBundle bundle, std::size_t place);
    /// The vertex's place in the vertex list (the list's size for a vertex it does not hold).
    std::size_t vertexPlace(vertex_descriptor vertex) const;
    /// Removes the vertex; its edges must be gone.
    void removeVertex(vertex_descriptor vertex);
    /// Appends an edge to the edge list, the source's out-edges and the target's in-edges.
    edge_descriptor addEdge(vertex_descriptor source, vertex_descriptor target, SDFedgeBundle bundle);
    /// Puts an edge at those places of the three lists (each at the end when its place lies beyond it).
    edge_descriptor addEdge(vertex_descriptor source, vertex_descriptor target, SDFedgeBundle bundle,
                            const EdgePlace& place);
    /// The edge's places in the three lists.
    EdgePlace edgePlace(edge_descriptor edge) const;
    void removeEdge(edge_descriptor edge);

private:
    std::list<std::unique_ptr<VertexNode>> vertices_;
    std::list<std::unique_ptr<EdgeNode>> edges_;
};

/// The graph of one data-flow program: its units are the vertices, and each edge joins an output
/// connector of a unit to an input connector of a unit with a production rate (tokens per firing of
/// the source), a consumption rate (tokens per firing of the target) and a delay (tokens on the edge
/// before the first firing).
///
/// The graph keeps the name index that makes unit names unique within the program (units of the
/// global-variable and interface types, units without a name and units whose variant forbids
/// renaming keep no entry), gives edges their ids, negotiates connector types when two connectors
/// are joined, holds the program's exclusive lock for every change, and announces every change:
/// GraphElementAdded (19) and GraphElementRemoved (20) for units (on the unit, then on the graph;
/// payload the unit) and edges (on the graph; payload the EdgeInfo), ActorNameRegistered (21, the
/// unit) and EdgeDelayChanged (22, the edge id). The source of every notification is the graph.
class SDFGraph : public lumutil::gen::Generatable,
                 public lumgen::observer::Observable,
                 public util::SharedForThisEnabled<SDFGraph> {
public:
    using Graph = SDFAdjacencyList;
    using Vertex = Graph::vertex_descriptor;
    using Edge = Graph::edge_descriptor;
    using EdgeId = util::UniqueId<SDFedge>;
    using ActorTypeId = util::UniqueId<ActorType>;
    using VariantId = util::UniqueId<ActorVariantDescriptor>;

    /// The payload of edge notifications.
    class EdgeInfo {
    public:
        EdgeInfo() : id(EdgeId::null()) {}
        EdgeInfo(const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector,
                 const EdgeId& id)
            : outConnector(outConnector), inConnector(inConnector), id(id) {}
        bool operator==(const EdgeInfo& other) const {
            return outConnector == other.outConnector && inConnector == other.inConnector && id == other.id;
        }
        bool operator!=(const EdgeInfo& other) const { return !(*this == other); }

        std::shared_ptr<Connector> outConnector;
        std::shared_ptr<Connector> inConnector;
        EdgeId id;
    };

    /// A new empty graph owned by the program.
    static std::shared_ptr<SDFGraph> create(Model* owner);
    ~SDFGraph() override;
    SDFGraph(const SDFGraph&) = delete;
    SDFGraph& operator=(const SDFGraph&) = delete;

    Model* getModel() const { return model_; }
    const Graph& getGraph() const { return graph_; }
    bool isEmpty() const { return graph_.numVertices() == 0; }
    /// Calls visitSDFGraph of a gen::SDFVisitor; any other generator: gen::NoSDFVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

    // ---- units ----
    /// Makes a unit (Actor::create) and adds it, with the program as its parent program; empty when
    /// no unit could be made.
    std::shared_ptr<Actor> addVertex(const ActorTypeId& typeId, const util::XmlString& name,
                                     device::model::DeviceInstance* instance, const VariantId& variantId);
    /// Adds a unit made for this graph. A name taken in the name index throws
    /// NameIsNotUniqueException; the unit then stays in the graph without an index entry and
    /// without notification.
    void addActor(const std::shared_ptr<Actor>& actor);
    /// Removes the unit's edges (each announced), then the unit. ActorNotRegistered for a unit that
    /// is not in the graph.
    void removeActor(const std::shared_ptr<Actor>& actor);
    /// The unit's place in the vertex order; ActorNotRegistered for a unit that is not in the graph.
    std::size_t getActorPlace(const std::shared_ptr<Actor>& actor) const;
    /// addActor that puts the unit at that place of the vertex order (the end when the place lies
    /// beyond it): a removed unit goes back where getActorPlace found it, so that the program is
    /// written, scheduled and run as before. Throws and announces as addActor.
    void reinsertActor(const std::shared_ptr<Actor>& actor, std::size_t place);
    /// ActorNotRegistered for a unit that is not in the graph.
    Vertex getVertex(const std::shared_ptr<Actor>& actor) const;
    std::shared_ptr<Actor> getActor(Vertex vertex) const;
    /// The unit holding the name in the name index; empty when none does.
    std::shared_ptr<Actor> getActorByName(const util::XmlString& name) const;
    /// Whether the unit may bear the name: always for the global-variable and interface types;
    /// otherwise when nobody or the unit itself holds the name in the index.
    bool isUniqueActorName(const util::XmlString& name, const std::shared_ptr<Actor>& actor) const;

    // ---- edges; arguments: source unit, target unit, its output connector, its input connector ----
    /// Production 1, consumption 1, delay 0, a new id.
    EdgeId addEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                   const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector);
    /// The given rates, a new id.
    EdgeId addEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                   const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector,
                   std::uint32_t production, std::uint32_t consumption, std::uint32_t delay);
    /// Production 1, consumption 1, delay 0, the given id.
    void addEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                 const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector,
                 const EdgeId& id);
    /// Joins the connectors: SDFConnectorTypesDoNotMatch when a unit does not own its connector or
    /// the types cannot be joined (after type negotiation), SDFInvalidEdgeRate for a production or
    /// consumption of 0, SDFInConnectorAlreadyConnected when the input carries an edge already.
    void addEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                 const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector,
                 std::uint32_t production, std::uint32_t consumption, std::uint32_t delay, const EdgeId& id);
    /// addEdge with all parameters that puts the edge at those places of the graph's lists: a removed
    /// edge goes back where getEdgePlace found it. Throws and announces as addEdge.
    void reinsertEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                      const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector,
                      std::uint32_t production, std::uint32_t consumption, std::uint32_t delay, const EdgeId& id,
                      const EdgePlace& place);
    /// The edge's places in the edge list and in its units' edge lists; EdgeNotRegistered for an
    /// unknown id.
    EdgePlace getEdgePlace(const EdgeId& id) const;
    /// Removes the edge and announces it; EdgeNotRegistered for an unknown id.
    void removeEdge(const EdgeId& id);
    /// EdgeNotRegistered for an unknown id.
    Edge getEdge(const EdgeId& id) const;

    const EdgeId& getEdgeId(Edge edge) const { return edge->bundle.id; }
    const std::shared_ptr<Connector>& getEdgeInConnector(Edge edge) const { return edge->bundle.inConnector; }
    const std::shared_ptr<Connector>& getEdgeOutConnector(Edge edge) const { return edge->bundle.outConnector; }
    std::uint32_t getDelay(Edge edge) const { return edge->bundle.delay; }
    std::uint32_t getConsumption(Edge edge) const { return edge->bundle.consumption; }
    std::uint32_t getProduction(Edge edge) const { return edge->bundle.production; }
    /// Stores the delay and announces EdgeDelayChanged (22).
    void setDelay(Edge edge, std::uint32_t delay);
    /// Store the rate; SDFInvalidEdgeRate for 0, with nothing changed.
    void setConsumption(Edge edge, std::uint32_t consumption);
    void setProduction(Edge edge, std::uint32_t production);

    // ---- delays; neither changes the graph or takes a lock ----
    /// The delay an edge from the source unit to the target unit needs: 1 when the two are the same
    /// unit, or when some elementary circuit of at least two units holds both and its delays add up
    /// to 0 (a pair of units counting the delay of the first edge from one to the other); otherwise
    /// 0. The connectors play no part. ActorNotRegistered for a unit that is not in the graph.
    std::uint32_t determineDelay(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                                 const std::shared_ptr<Connector>& outConnector,
                                 const std::shared_ptr<Connector>& inConnector) const;
    /// Appends, in edge-list order, every edge whose delay is not 0 and which lies on no directed
    /// cycle.
    void unneededDelay(std::vector<Edge>& edges) const;

    /// Whether the two connectors may be joined, as far as owners, directions and types go.
    bool isCompatible(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                      const std::shared_ptr<Connector>& outConnector,
                      const std::shared_ptr<Connector>& inConnector) const;
    /// Whether an edge between them can be added now: the input must be the target's and free.
    bool isConnectable(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                       const std::shared_ptr<Connector>& outConnector,
                       const std::shared_ptr<Connector>& inConnector) const;

private:
    friend class Actor;

    explicit SDFGraph(Model* owner);

    /// Enters the name (not for an empty name, a special type or a variant that forbids renaming);
    /// NameIsNotUniqueException when another entry holds it. Announces ActorNameRegistered (21)
    /// unless it throws.
    void registerActorByName(const util::XmlString& name, const std::shared_ptr<Actor>& actor);
    /// Erases the name from the index, whichever unit holds it.
    void deregisterActorByName(const util::XmlString& name);
    /// Drops the name's entry only when the unit holds it: a unit that keeps no entry of its own (a
    /// fixed or empty name) must not take another unit's entry of the same name along.
    void deregisterActorByName(const util::XmlString& name, const std::shared_ptr<Actor>& actor);
    void removeEdge(const EdgeId& id, bool notifyRemoval);
    /// addActor and reinsertActor: at the end of the vertex order without a place.
    void insertActor(const std::shared_ptr<Actor>& actor, const std::size_t* place);
    /// addEdge and reinsertEdge: at the ends of the lists without a place.
    void insertEdge(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                    const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector,
                    std::uint32_t production, std::uint32_t consumption, std::uint32_t delay, const EdgeId& id,
                    const EdgePlace* place);
    /// Notifies the unit itself of its entering or leaving the graph, with the top-level instance of
    /// its device tree locked first.
    void notifyUnit(Actor& actor, lumgen::observer::DataRole role, const orvek::core::variant::Variant& payload);
    /// The delay of the first edge in u's out-edge list that leads to v (0 when there is none);
    /// sets *sourceFound when v is the source unit's vertex and *targetFound when v is the target
    /// unit's vertex, leaving each flag set once set.
    std::uint32_t determineDelay(Vertex u, Vertex v, Vertex sourceVertex, Vertex targetVertex, bool* sourceFound,
                                 bool* targetFound) const;
    /// Selects a type for a connector during type negotiation (for a global-variable unit: its
    /// global variable's type); false when the selection is refused.
    bool setType(const std::shared_ptr<Actor>& actor, const std::shared_ptr<lumgen::model::Type>& type,
                 const util::UniqueId<lumgen::model::Type>& typeId);
    /// Whether the unit's type is one of the global-variable or interface types.
    static bool hasSpecialType(const Actor& actor);
    /// Stores a production or consumption rate; SDFInvalidEdgeRate for 0, with nothing changed.
    void setRate(Edge edge, std::uint32_t SDFedgeBundle::*rate, std::uint32_t value);
    /// SDFInvalidEdgeRate unless both rates are at least 1.
    static void checkRates(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                           const SDFedgeBundle& bundle);

    Graph graph_;
    // Hashed: a large graph finds a unit's vertex and a name's unit without a walk down a tree.
    std::unordered_map<std::shared_ptr<Actor>, Vertex> actors_;
    /// Hashes a name as std::hash does. Its call is not noexcept, so the table keeps each name's
    /// hash beside it and a look-up does not hash again every name it passes.
    struct NameHash {
        std::size_t operator()(const util::XmlString& name) const { return std::hash<util::XmlString>()(name); }
    };
    std::unordered_map<util::XmlString, std::shared_ptr<Actor>, NameHash> names_;
    std::map<EdgeId, Edge> edges_;
    Model* model_;
};

} // namespace sdf
} // namespace lumgen
