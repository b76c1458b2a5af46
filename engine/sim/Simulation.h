#pragma once

#include <engine/sim/Execution.h>

#include <lumutil/XTime.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace lumgen {
namespace model {
class Program;
} // namespace model

namespace sim {

/// The run of one main program of a project with a cycle time.
class Simulation : public Execution {
public:
    /// The project and its observer part as for Execution; the main program and the cycle time.
    Simulation(ProjectPtr project, lumgen::observer::Observer* projectObserver,
               std::shared_ptr<model::Program> program, const util::XTime& cycleTime);

    template <class P, IfProject<P> = 0>
    Simulation(const std::shared_ptr<P>& project, std::shared_ptr<model::Program> program,
               const util::XTime& cycleTime)
        : Simulation(project, project.get(), std::move(program), cycleTime) {}

    ~Simulation() override;

    /// The run body, on the run thread: meets the owner at the barrier, raises the thread's
    /// priority, builds the run's session (SimulationSession; a failure is logged as "Failed to
    /// start simulation: " and the message, and nothing runs) and announces it (ExecutionSessionChanged,
    /// 49, also when it is empty), starts every device, runs the main program (Simulator), stops
    /// every device, terminates the run, withdraws the session, lets it go and meets the owner at
    /// the barrier again. Every failure ends the run through that same tail, logged: a plug-in's as
    /// "Simulation plugin failed with the following error: ", any other as "Simulation failed with
    /// the following generic error: ", one while stopping the devices as "Simulation failed with the
    /// following message: " (the devices after it are not stopped). An observer that fails while it
    /// hears of the session fails the run as a generic error before anything starts; the session is
    /// still withdrawn. Termination by the owner is the normal end.
    void operator()() override;

    /// Whether the run ended through a failure (its session could not be built, a plug-in or the
    /// engine failed, devices could not be stopped) rather than by termination or its program's
    /// end. Meaningful once the run has met its owner at the barrier the second time.
    bool failed() const { return failed_.load(); }
    /// The log line of the first failure that ended the run ("Failed to start simulation: ...",
    /// "Simulation plugin failed with the following error: ...", ...); empty while there was none.
    std::string failure() const;

    const std::shared_ptr<model::Program>& getProgram() const { return program_; }
    const util::XTime& getCycleTime() const { return cycleTime_; }

private:
    /// Logs the reason as an Error line, keeps it unless an earlier failure was kept, and marks the run failed.
    void fail(const std::string& reason);

    std::shared_ptr<model::Program> program_;
    util::XTime cycleTime_;
    std::atomic<bool> failed_{false};
    mutable std::mutex failureMutex_;
    std::string failure_;
};

} // namespace sim
} // namespace lumgen
