#pragma once

#include <lumutil/Exception.h>
#include <lumutil/XmlString.h>

#include <cstdint>
#include <memory>
#include <string>

namespace lumgen {

/// One period of the graph's schedule goes beyond the bounds of SDFValidScheduler: its units fire
/// more often, or its edges carry more tokens, than a period may. The message names the edge whose
/// rates pass the bound, its units and its rates, and `consequence` tells what passed it ("makes one
/// period ... ; choose smaller rates.").
class SDFRepetitionCountOverflow : public util::Exception {
public:
    SDFRepetitionCountOverflow(const std::string& edgeId, const util::XmlString& sourceActor,
                               const std::string& outConnector, const util::XmlString& targetActor,
                               const std::string& inConnector, std::uint32_t production, std::uint32_t consumption,
                               std::uint32_t delay, const std::string& consequence);
    SDFRepetitionCountOverflow(const SDFRepetitionCountOverflow&) = default;
    ~SDFRepetitionCountOverflow() override;

    /// The edge's id in its graph.
    const std::string& edgeId() const { return edgeId_; }
    /// The message with the edge named otherwise (by its id in a file, say).
    std::string messageNaming(const std::string& edgeName) const { return "The edge " + edgeName + rest_; }

private:
    std::string edgeId_;
    std::string rest_;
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
/// The period queues a unit as soon as an input carries part of what a firing takes; when such a
/// unit comes to fire before the rest has arrived, the period is simulated again queueing units only
/// once they can fire, so that whether a graph is scheduled does not depend on the order of its units.
///
/// One period is bounded, so that neither computing nor running one can take hours or exhaust the
/// memory (a file may give any rates): its units fire at most maxFiringsPerPeriod times in all, and
/// its edges carry at most maxTokensPerPeriod tokens in all (each edge its delay and what its source
/// puts on it in one period), which also bounds the ring buffers of a run.
///
/// Throws SDFInconsistentGraph ("The graph is inconsistent.") when the rates have no solution or one
/// period cannot run (a cycle without enough delay), SDFInvalidEdgeRate for an edge with a rate of
/// 0, and SDFRepetitionCountOverflow when a period goes beyond the bounds. The computation runs in
/// time linear in the size of the graph and the length of the schedule, and keeps no state.
class SDFValidScheduler : public SDFScheduler {
public:
    static constexpr std::uint32_t maxFiringsPerPeriod = 1000000;
    static constexpr std::uint64_t maxTokensPerPeriod = 1000000;

    SDFValidScheduler() = default;
    ~SDFValidScheduler() override;
    std::shared_ptr<SDFScheduleNode> schedule(const std::shared_ptr<SDFGraph>& graph) override;
};

} // namespace sdf
} // namespace lumgen
