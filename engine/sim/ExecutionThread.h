#pragma once

#include <engine/sim/Simulation.h>

#include <memory>
#include <thread>

namespace lumgen {
namespace sim {

/// The thread that runs an execution: it calls the execution's operator() and ends when that
/// returns. The thread object owns the execution.
class ExecutionThread {
public:
    /// Keeps the execution and starts the thread at once, at normal priority.
    explicit ExecutionThread(std::shared_ptr<Execution> execution);
    /// Joins the thread, then releases the execution. The owner destroys the thread object only
    /// after its second barrier meeting with the run (Execution::sync): a run body still waiting
    /// at the barrier is never joined.
    virtual ~ExecutionThread();
    ExecutionThread(const ExecutionThread&) = delete;
    ExecutionThread& operator=(const ExecutionThread&) = delete;

    const std::shared_ptr<Execution>& getExecution() const { return execution_; }

private:
    std::shared_ptr<Execution> execution_;
    std::thread thread_;
};

/// An execution thread over a new Simulation of a project's main program.
class SimulationThread : public ExecutionThread {
public:
    /// The project and its observer part as for Execution, the main program and the cycle time. A main program
    /// that cannot run does not start, and nothing is made: a chart with a condition that cannot be evaluated
    /// throws util::Exception with the message of that condition (sfc::Model::unusableConditionMessage); a
    /// data-flow program that the run would execute (the program itself, or one of the chart's steps) but
    /// that cannot be scheduled throws gen::ProgramNotScheduledException ("The SDF model "<name>" cannot be
    /// scheduled: <reason>", sdf::Model::scheduleFailure), as the code generators do.
    SimulationThread(Execution::ProjectPtr project, lumgen::observer::Observer* projectObserver,
                     std::shared_ptr<model::Program> program, const util::XTime& cycleTime);

    template <class P, IfProject<P> = 0>
    SimulationThread(const std::shared_ptr<P>& project, std::shared_ptr<model::Program> program,
                     const util::XTime& cycleTime)
        : SimulationThread(project, project.get(), std::move(program), cycleTime) {}

    ~SimulationThread() override;

    Simulation& getSim() const { return static_cast<Simulation&>(*getExecution()); }
};

} // namespace sim
} // namespace lumgen
