#pragma once

#include <lumutil/Exception.h>
#include <lumutil/XmlString.h>

#include <cstdint>
#include <memory>
#include <string>

namespace lumgen {

/// The repetition counts that balance the graph's rates do not fit the schedule's 32-bit counts.
/// The message names the edge at which the counts left the range, its units and its rates.
class SDFRepetitionCountOverflow : public util::Exception {
public:
    SDFRepetitionCountOverflow(const std::string& edgeId, const util::XmlString& sourceActor,
                               const std::string& outConnector, const util::XmlString& targetActor,
                               const std::string& inConnector, std::uint32_t production, std::uint32_t consumption);
    SDFRepetitionCountOverflow(const SDFRepetitionCountOverflow&) = default;
    ~SDFRepetitionCountOverflow() override;
};

namespace sdf {

class SDFGraph;
class SDFScheduleNode;

/// Computes the static schedule of a data-flow graph.
class SDFScheduler {
public:
    virtual ~SDFScheduler();
    /// The root of the graph's schedule; empty for a graph without units.
    virtual std::shared_ptr<SDFScheduleNode> schedule(const std::shared_ptr<SDFGraph>& graph) = 0;
};

/// The flat looped schedule of a graph: the repetition count of every unit from the balance
/// equations of its edges (per connected component, the smallest whole numbers), then one simulated
/// period in which units fire as soon as their input tokens allow. The root is a list node with
/// count 1 whose children are actor nodes in firing order; a unit may appear in several children.
///
/// Throws SDFInconsistentGraph ("The graph is inconsistent.") when the rates have no solution or one
/// period cannot run (a cycle without enough delay), SDFInvalidEdgeRate for an edge with a rate of
/// 0, and SDFRepetitionCountOverflow when the counts do not fit 32 bits. The computation runs in
/// time linear in the size of the graph and the length of the schedule, and keeps no state.
class SDFValidScheduler : public SDFScheduler {
public:
    SDFValidScheduler() = default;
    ~SDFValidScheduler() override;
    std::shared_ptr<SDFScheduleNode> schedule(const std::shared_ptr<SDFGraph>& graph) override;
};

} // namespace sdf
} // namespace lumgen
