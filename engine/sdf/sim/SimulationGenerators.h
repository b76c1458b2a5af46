#pragma once

#include <engine/sdf/gen/SDFVisitor.h>

#include <lumutil/XTime.h>
#include <lumutil/gen/Generator.h>

#include <memory>

namespace lumgen {
namespace sdf {
namespace sim {

namespace session {
class ExecutionSession;
} // namespace session

/// The common part of the start and stop generators: applied to a program, it lets the program's
/// graph and then every unit (in vertex order) accept it; each unit's session is started or stopped
/// under the program's and the unit's shared locks.
class UnitPassGenerator : public lumutil::gen::Generator, public gen::SDFVisitor {
public:
    ~UnitPassGenerator() override;

    void visitActor(const std::shared_ptr<Actor>& actor) override;
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;
    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
    void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) override;

protected:
    explicit UnitPassGenerator(std::shared_ptr<session::ExecutionSession> session);
    /// Starts or stops the unit.
    virtual void apply(session::ExecutionSession& session, const Actor& actor) = 0;

    std::shared_ptr<session::ExecutionSession> session_;
};

/// Starts every unit of a running data-flow program; the program's next cycle counts no lateness.
class SimulationStartGenerator : public UnitPassGenerator {
public:
    explicit SimulationStartGenerator(std::shared_ptr<session::ExecutionSession> session);
    ~SimulationStartGenerator() override;

    void visitModel(const std::shared_ptr<Model>& model) override;

protected:
    void apply(session::ExecutionSession& session, const Actor& actor) override;
};

/// Stops every unit of a running data-flow program.
class SimulationStopGenerator : public UnitPassGenerator {
public:
    explicit SimulationStopGenerator(std::shared_ptr<session::ExecutionSession> session);
    ~SimulationStopGenerator() override;

protected:
    void apply(session::ExecutionSession& session, const Actor& actor) override;
};

/// Runs one cycle of a data-flow program with a cycle time: applied to the program (visitModel) it
/// runs a cycle that reads and writes the devices; runCycle lets the caller choose (a sequence
/// chart reads the devices only in the first, and writes them only in the last of parallel
/// branches). See session::ExecutionSession::runCycle for the cycle.
///
/// Visiting a schedule node walks it (a unit node steps its unit `count` times, a list node walks
/// its children `count` times); visiting a unit steps it. A cycle walks the session's resolved copy
/// of the schedule, which does the same without visiting.
class SimulationStepGenerator : public lumutil::gen::Generator, public gen::SDFVisitor {
public:
    SimulationStepGenerator(std::shared_ptr<session::ExecutionSession> session, const util::XTime& cycleTime);
    ~SimulationStepGenerator() override;

    /// One cycle of the program.
    virtual void runCycle(const std::shared_ptr<Model>& model, bool readDevices, bool writeDevices);

    void visitActor(const std::shared_ptr<Actor>& actor) override;
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;
    /// runCycle, reading and writing the devices.
    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
    void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) override;

    const util::XTime& getCycleTime() const { return cycleTime_; }

private:
    std::shared_ptr<session::ExecutionSession> session_;
    util::XTime cycleTime_;
};

} // namespace sim
} // namespace sdf
} // namespace lumgen
