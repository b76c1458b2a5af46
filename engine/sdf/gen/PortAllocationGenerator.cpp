/*
 * Checks a data-flow program's schedule and sizes its ports, then records them in the port-mapping
 * session. visitModel seeds per-edge token and buffer-size counters from the delays. It then
 * drives the schedule, whose nodes call back visitSDFScheduleNode; each unit firing there goes
 * through fire. Ports are mapped only after the counters are back at their delays. graph_ is set
 * only while visitModel runs, so a schedule node visited at any other time does nothing.
 */
#include <engine/sdf/gen/PortAllocationGenerator.h>

#include <engine/model/Exceptions.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/Port.h>
#include <engine/sdf/SDFScheduleNode.h>
#include <engine/sdf/gen/session/PortMappingSession.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace lumgen {
namespace sdf {
namespace gen {

namespace {

/// Releases the graph under allocation on every way out of visitModel.
class GraphHold {
public:
    // Sets the referenced member on construction and resets it in the destructor, so graph_ is
    // empty again even when the consistency check or fire throws.
    GraphHold(std::shared_ptr<SDFGraph>& held, const std::shared_ptr<SDFGraph>& graph) : held_(held) {
        held_ = graph;
    }
    ~GraphHold() { held_.reset(); }
    GraphHold(const GraphHold&) = delete;
    GraphHold& operator=(const GraphHold&) = delete;

private:
    std::shared_ptr<SDFGraph>& held_;
};

// The unit type XML id that shareServiceDefaults requires before it treats a unit as a service
// interface.
const char* const serviceInterfaceType = "Zelt Service Interface";

// Clamps a 64-bit buffer size to the int32 range for Port::create: 3000000000 becomes 2147483647,
// and smaller sizes pass unchanged.
std::int32_t slots(std::int64_t size) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

PortAllocationGenerator::PortAllocationGenerator(std::shared_ptr<session::PortMappingSession> mapping, int mode)
    : mapping_(std::move(mapping)), mode_(mode) {}

PortAllocationGenerator::~PortAllocationGenerator() = default;

void PortAllocationGenerator::visitActor(const std::shared_ptr<Actor>&) {}
void PortAllocationGenerator::visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>&) {}
void PortAllocationGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>&) {}

void PortAllocationGenerator::visitModel(const std::shared_ptr<Model>& model) {
    // Any missing piece turns the call into a no-op that leaves the mapping untouched.
    if (!model || !model->getSDFGraph() || !model->getSchedule() || !mapping_)
        return;
    GraphHold hold(graph_, model->getSDFGraph());
    const SDFGraph::Graph& graph = graph_->getGraph();
    // Both maps start at the edge's delay, because a period begins with the initial tokens and
    // those tokens must fit. For delay 2 and production 3, the buffer ends at 3 slots.
    tokens_.clear();
    bufferSizes_.clear();
    for (SDFGraph::Edge edge : graph.edges()) {
        tokens_[edge] = graph_->getDelay(edge);
        bufferSizes_[edge] = graph_->getDelay(edge);
    }

    model->getSchedule()->acceptGenerator(*this);

    // For delay 0, a producer firing twice with production 1 and a consumer firing once with
    // consumption 1 leave 1 token, which is not 0, so this throws.
    for (SDFGraph::Edge edge : graph.edges())
        if (tokens_[edge] != static_cast<std::int64_t>(graph_->getDelay(edge)))
            throw SDFInconsistentGraph();

    for (SDFGraph::Vertex vertex : graph.vertices()) {
        for (SDFGraph::Edge edge : graph.outEdges(vertex)) {
            const auto& connector = graph_->getEdgeOutConnector(edge);
            const auto& id = graph_->getEdgeId(edge);
            // A connector with several out-edges gets its port on its first edge; later edges find
            // that port and share it, so only the first edge's buffer size sets the slot count.
            std::shared_ptr<Port> port = mapping_->findPort(connector);
            if (!port) {
                port = Port::create(connector ? connector->getType() : nullptr, slots(bufferSizes_[edge]));
                if (connector)
                    port->value = connector->read();
            }
            // A null id skips the contains check, so every null-id edge is added; a non-null id
            // already in the mapping is not added twice.
            if (id.isNull() || !mapping_->contains(id))
                mapping_->add(id, connector, port);
        }
    }
    if (mode_ == 2)
        addDebugPorts(graph);
    if (mode_ == 1)
        shareServiceDefaults(graph);
    // The counters only matter during this call and are emptied so none carry into the next
    // program.
    tokens_.clear();
    bufferSizes_.clear();
}

void PortAllocationGenerator::addDebugPorts(const SDFGraph::Graph& graph) {
    const auto addPort = [this](const std::shared_ptr<Connector>& connector) {
        if (!connector || connector->getNumConnectedEdges() != 0)
            return;
        auto port = Port::create(connector->getType(), 1);
        port->value = connector->read();
        // The port is tied to no edge, hence the null id; connectors that have edges are skipped
        // above.
        mapping_->add(SDFGraph::EdgeId::null(), connector, port);
    };
    for (SDFGraph::Vertex vertex : graph.vertices()) {
        const auto actor = graph_->getActor(vertex);
        for (auto it = actor->getInConnectorsBegin(); it != actor->getInConnectorsEnd(); ++it)
            addPort(it->second);
        for (auto it = actor->getOutConnectorsBegin(); it != actor->getOutConnectorsEnd(); ++it)
            addPort(it->second);
    }
}

void PortAllocationGenerator::shareServiceDefaults(const SDFGraph::Graph& graph) {
    for (SDFGraph::Vertex vertex : graph.vertices()) {
        const auto actor = graph_->getActor(vertex);
        const auto& specialization = actor->getActorTypeSpecialization();
        if (!specialization || !specialization->getActorType() ||
            specialization->getActorType()->getXmlId() != util::XmlString(serviceInterfaceType))
            continue;
        const auto input = actor->getInConnector("default_value");
        // Skips an input that no edge feeds or that is already mapped.
        if (!input || input->getNumConnectedEdges() == 0 || mapping_->findPort(input))
            continue;
        // Uses only the first connected edge; if the mapping has no port for that edge, the input
        // stays without one.
        if (const auto port = mapping_->getPort(*input->getConnectedEdgesBegin()))
            mapping_->add(SDFGraph::EdgeId::null(), input, port);
    }
}

void PortAllocationGenerator::visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) {
    if (!node || !graph_)
        return;
    // A count of 0 contributes nothing. A node with count 3 and children A (count 1) and B (count
    // 2) fires A three times and B six times.
    for (std::uint32_t remaining = node->getCount(); remaining != 0; --remaining) {
        if (node->isActorNode())
            fire(node->getActor());
        for (const auto& child : node->getChildren())
            child->acceptGenerator(*this);
    }
}

void PortAllocationGenerator::fire(const std::shared_ptr<Actor>& actor) {
    const SDFGraph::Graph& graph = graph_->getGraph();
    const SDFGraph::Vertex vertex = graph_->getVertex(actor);
    // All consumption comes before any production, so a self-loop with delay 0 underruns even when
    // it produces as much as it consumes.
    for (SDFGraph::Edge edge : graph.inEdges(vertex)) {
        std::int64_t& tokens = tokens_[edge];
        const std::int64_t consumption = graph_->getConsumption(edge);
        if (tokens < consumption)
            throw PortBufferUnderrun();
        tokens -= consumption;
    }
    for (SDFGraph::Edge edge : graph.outEdges(vertex)) {
        const std::int64_t production = graph_->getProduction(edge);
        tokens_[edge] += production;
        // The size tracks the largest single production, not the peak token count on the edge.
        std::int64_t& size = bufferSizes_[edge];
        size = std::max(size, production);
    }
}

} // namespace gen
} // namespace sdf
} // namespace lumgen
