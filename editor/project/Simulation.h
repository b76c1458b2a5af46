#pragma once

#include <editor/project/Execution.h>

#include <QTimer>

#include <atomic>
#include <mutex>
#include <vector>

namespace wirebench {
namespace project {

/// A run of the project in the editor's own process (lumgen::sim::SimulationThread, its cycle time the
/// application setting "Models/SDF/DefaultTimeSlice"), whose values the editor shows while it goes on:
/// a refresh timer polls the run's value histories (ExecutionSession::pollHistory) every period while
/// the run is running, so the polled variables notify VariableHistory (51) and the session
/// HistoryPolled (50) on the GUI thread. Suspending stops the refresh; starting again (also a resume
/// through start) restarts it. When the run ends, one last refresh shows the final values: the session
/// the run withdrew is kept for it and notifies HistoryPolled (50) once more.
///
/// Threads: as Execution. The finishing flag is set on the GUI thread and cleared there or on the run
/// thread (ExecutionStateChanged), so it is atomic; the ending session and the sessions a run withdrew
/// are guarded by the simulation's own mutex, taken after the execution mutex. The run thread hands
/// work to the GUI thread only through them and a queued call of a slot by name, which carries no data
/// of its own.
class Simulation : public Execution {
    Q_OBJECT

public:
    /// A simulation of the project whose refresh timer fires every `refreshPeriod` ms (the project gives
    /// 40).
    Simulation(Project* project, int refreshPeriod);
    /// Terminates the run while the simulation is whole.
    ~Simulation() override;

    /// Suspends the run and stops the refresh.
    void suspend() override;
    /// Marks the run as finishing and lets the refresh timer run for one last refresh, then terminates
    /// (Execution::terminate).
    void terminate() override;
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

    int refreshPeriod() const { return refreshTimer_.interval(); }
    /// Whether the refresh timer runs.
    bool isRefreshing() const { return refreshTimer_.isActive(); }

protected:
    /// Starts the run (Execution::start), then the refresh timer; a kept ending session is dropped.
    void start(const ProgramPtr& program) override;
    /// A simulation thread of the program with the cycle time of "Models/SDF/DefaultTimeSlice" (0 s
    /// when the setting is absent).
    std::unique_ptr<lumgen::sim::ExecutionThread> createThread(const std::shared_ptr<lumgen::model::Project>& project,
                                                               const ProgramPtr& program) override;

private slots:
    /// Polls the run's histories under the execution mutex; when the run is finishing, stops the timer
    /// and lets the ending session notify HistoryPolled (50) once more.
    void on_refreshTimer_timeout();
    /// On the GUI thread after a run withdrew its session: polls the withdrawn sessions once more
    /// (nothing else polls a session whose chart ended by itself) and lets the view raise tabs again.
    void afterSessionChange();

private:
    QTimer refreshTimer_;
    std::atomic<bool> finishing_;
    std::mutex ownMutex_;
    SessionPtr endingSession_;
    std::vector<SessionPtr> withdrawnSessions_;
};

} // namespace project
} // namespace wirebench
