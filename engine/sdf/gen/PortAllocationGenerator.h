#pragma once

#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/gen/SDFVisitor.h>

#include <lumutil/gen/Generator.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace lumgen {
namespace sdf {
namespace gen {

namespace session {
class PortMappingSession;
} // namespace session

/// Sizes the ports of a data-flow program and records which edge uses which port.
///
/// Applied to a program (visitModel), it runs one period of the program's schedule on token
/// counters, one per edge, starting from the edges' delays: a firing takes each in-edge's
/// consumption (PortBufferUnderrun, "A read was performed on an empty buffer.", when too few tokens
/// are there) and adds each out-edge's production. A period that does not bring every edge back to
/// its delay throws SDFInconsistentGraph. Both are thrown before anything is mapped.
///
/// Then every out-edge of every unit (in vertex order, each unit's out-edges in order) gets an entry
/// in the mapping: the edge id, its source connector and the connector's port, made for the first
/// edge of that connector with as many slots as the larger of that edge's delay and production,
/// and shared by the connector's later edges. A new port holds the connector's current value.
///
/// A program without graph or schedule gets no ports. The mode is 0 for a run, which needs nothing
/// beyond the edges' ports; code generation passes its service level:
/// - mode 2 (debugging) gives every connector without edge a port of its own, one slot holding the
///   connector's current value (inputs first, then outputs, unit by unit), so that the debugger
///   reaches it;
/// - mode 1 (service interface) lets the "default_value" input of a service-interface unit that an
///   edge feeds share the port of that edge's output.
class PortAllocationGenerator : public lumutil::gen::Generator, public SDFVisitor {
public:
    PortAllocationGenerator(std::shared_ptr<session::PortMappingSession> mapping, int mode);
    ~PortAllocationGenerator() override;

    void visitActor(const std::shared_ptr<Actor>& actor) override;
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;
    /// Allocates the program's ports (see the class).
    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
    /// Runs the node's part of one period: `count` times, the unit's firing, then every child.
    void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) override;

    int getMode() const { return mode_; }

private:
    void fire(const std::shared_ptr<Actor>& actor);
    void addDebugPorts(const SDFGraph::Graph& graph);
    void shareServiceDefaults(const SDFGraph::Graph& graph);

    std::shared_ptr<session::PortMappingSession> mapping_;
    int mode_;
    std::shared_ptr<SDFGraph> graph_;
    std::unordered_map<SDFGraph::Edge, std::int64_t> tokens_;
    std::unordered_map<SDFGraph::Edge, std::int64_t> bufferSizes_;
};

} // namespace gen
} // namespace sdf
} // namespace lumgen
