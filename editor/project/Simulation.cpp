/*
 * Runs a simulation thread in the editor and refreshes its values on the GUI thread, where a
 * repeating timer polls the current session's histories under the execution mutex. Terminating
 * sets the finishing flag and keeps the timer going, so one more tick polls and lets the withdrawn
 * session send HistoryPolled. When the run withdraws its session, on_notify records it under the
 * own mutex and queues afterSessionChange, which polls it once more.
 */
#include <editor/project/Simulation.h>

#include <editor/project/Project.h>

#include <engine/model/Project.h>
#include <engine/sim/ExecutionThread.h>
#include <engine/sim/session/ExecutionSession.h>

#include <lumutil/XTime.h>

#include <QSettings>

namespace wirebench {
namespace project {

namespace roles = lumgen::observer;
using orvek::core::variant::Variant;

Simulation::Simulation(Project* project, int refreshPeriod) : Execution(project), finishing_(false) {
    refreshTimer_.setInterval(refreshPeriod);
    refreshTimer_.setSingleShot(false);
    connect(&refreshTimer_, &QTimer::timeout, this, &Simulation::on_refreshTimer_timeout);
}

// Calls the base terminate directly, so a simulation being destroyed neither sets the finishing
// flag nor restarts the timer.
Simulation::~Simulation() { Execution::terminate(); }

std::unique_ptr<lumgen::sim::ExecutionThread> Simulation::createThread(
    const std::shared_ptr<lumgen::model::Project>& project, const ProgramPtr& program) {
    // A missing setting gives 0.0, so the thread's cycle time is zero.
    const double cycleTime = QSettings().value("Models/SDF/DefaultTimeSlice", 0.0).toDouble();
    return std::make_unique<lumgen::sim::SimulationThread>(project, program, util::XTime(cycleTime));
}

void Simulation::start(const ProgramPtr& program) {
    Execution::start(program);
    refreshTimer_.start();
    std::lock_guard<std::mutex> lock(ownMutex_);
    // Without this, a session kept from an earlier run's end could receive the final HistoryPolled
    // of this run's termination.
    endingSession_.reset();
}

void Simulation::suspend() {
    {
        std::lock_guard<std::recursive_mutex> lock(executionMutex());
        Execution::suspend();
    }
    refreshTimer_.stop();
}

void Simulation::terminate() {
    {
        std::lock_guard<std::recursive_mutex> lock(executionMutex());
        std::lock_guard<std::mutex> own(ownMutex_);
        // Set under both locks, execution mutex first. A suspended run's timer is started again so
        // the last refresh still happens.
        finishing_ = true;
        if (!refreshTimer_.isActive())
            refreshTimer_.start();
    }
    Execution::terminate();
}

void Simulation::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                           const Variant& payload) {
    if (role == roles::ExecutionStateChanged)
        finishing_ = false;
    if (role != roles::ExecutionSessionChanged) {
        Execution::on_notify(role, source, payload);
        return;
    }
    SessionPtr withdrawn;
    {
        std::lock_guard<std::recursive_mutex> lock(executionMutex());
        const auto* session = payload.get<SessionPtr>();
        std::lock_guard<std::mutex> own(ownMutex_);
        // An empty or missing session in the payload means the run withdraws its session; it must
        // be read before Execution::on_notify below replaces it.
        if (!session || !*session)
            withdrawn = getExecSession();
        // Only the first withdrawn session is kept as the ending one, until start or the final
        // tick clears it.
        if (withdrawn && !endingSession_)
            endingSession_ = withdrawn;
    }
    Execution::on_notify(role, source, payload);
    if (withdrawn) {
        std::lock_guard<std::mutex> own(ownMutex_);
        withdrawnSessions_.push_back(withdrawn);
    }
    // The view belongs to the GUI thread. A call by name: Qt makes its event inside, so the run
    // thread writes nothing that the GUI thread reads without a lock of ours.
    QMetaObject::invokeMethod(this, "afterSessionChange", Qt::QueuedConnection);
}

void Simulation::afterSessionChange() {
    std::vector<SessionPtr> withdrawn;
    {
        std::lock_guard<std::mutex> own(ownMutex_);
        withdrawn.swap(withdrawnSessions_);
    }
    // The values the run wrote after the last refresh reach the editor once more.
    if (!withdrawn.empty()) {
        std::lock_guard<std::recursive_mutex> lock(executionMutex());
        for (const SessionPtr& session : withdrawn)
            session->pollHistory();
    }
    getProject()->setRaiseTabOnModelChange(true);
}

void Simulation::on_refreshTimer_timeout() {
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    if (const SessionPtr session = getExecSession())
        session->pollHistory();
    // exchange reads and clears the flag at once, so the final refresh happens on one tick only.
    if (!finishing_.exchange(false))
        return;
    refreshTimer_.stop();
    SessionPtr ending;
    {
        std::lock_guard<std::mutex> own(ownMutex_);
        ending.swap(endingSession_);
    }
    if (ending)
        ending->notify(roles::HistoryPolled, ending.get(), Variant());
}

} // namespace project
} // namespace wirebench
