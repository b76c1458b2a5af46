#include <engine/sim/Simulation.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/sim/Simulators.h>
#include <engine/model/Project.h>
#include <engine/sim/ExecutionTerminatedException.h>
#include <engine/sim/Simulator.h>
#include <engine/sim/ThreadPriority.h>
#include <engine/sim/session/SimulationSession.h>

#include <lumutil/Log.h>
#include <plugin/simulation/PluginException.h>

#include <exception>

namespace lumgen {
namespace sim {

using lumutil::Log;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

/// Applies a device pass to every device instance of the project, in the project's order.
template <class Pass>
void passDevices(const std::shared_ptr<model::Project>& project,
                 const std::shared_ptr<session::ExecutionSession>& session) {
    if (!project)
        return;
    Pass pass(session);
    for (auto it = project->getDeviceInstancesBegin(); it != project->getDeviceInstancesEnd(); ++it)
        model::Project::deviceInstanceFromIterator(it)->acceptGenerator(pass);
}

/// Builds the run's session; empty, with the reason in `failure`, when it cannot be built.
std::shared_ptr<session::ExecutionSession> startSession(const std::shared_ptr<model::Project>& project,
                                                        std::string& failure) {
    try {
        return session::SimulationSession::create(project);
    } catch (const std::exception& error) {
        failure = std::string("Failed to start simulation: ") + error.what();
    }
    return nullptr;
}

/// Tells the run's observers of its session, or of its end with an empty one. Their failure (an
/// observer reaches plug-in code through the delegates) is given in `failure`, never let out of the
/// run's thread.
bool announceSession(Simulation& run, const std::shared_ptr<session::ExecutionSession>& session,
                     std::string& failure) {
    try {
        run.notify(roles::ExecutionSessionChanged, &run, Variant(session));
        return true;
    } catch (const std::exception& error) {
        failure = std::string("Simulation failed with the following generic error: ") + error.what();
    } catch (...) {
        failure = "Simulation failed with the following generic error: unknown exception while announcing the "
                  "run's session";
    }
    return false;
}

} // namespace

void Simulation::fail(const std::string& reason) {
    Log::singleton() << Log::Error << reason << '\n';
    {
        std::lock_guard<std::mutex> lock(failureMutex_);
        if (failure_.empty())
            failure_ = reason;
    }
    failed_ = true;
}

std::string Simulation::failure() const {
    std::lock_guard<std::mutex> lock(failureMutex_);
    return failure_;
}

Simulation::Simulation(ProjectPtr project, lumgen::observer::Observer* projectObserver,
                       std::shared_ptr<model::Program> program, const util::XTime& cycleTime)
    : Execution(std::move(project), projectObserver), program_(std::move(program)), cycleTime_(cycleTime) {}

Simulation::~Simulation() = default;

void Simulation::operator()() {
    sync();
    raiseThreadPriority();
    tightenTimerSlack();
    Log::singleton() << Log::Note << "Simulation thread ready" << '\n';

    std::string failure;
    std::shared_ptr<session::ExecutionSession> session = startSession(getProject(), failure);
    if (!session)
        fail(failure);
    const bool announced = announceSession(*this, session, failure);
    if (!announced)
        fail(failure);

    if (session && announced) {
        {
            Simulator simulator(getState(), session, program_, cycleTime_);
            try {
                simulator.addAsChildObservable(this);
                passDevices<device::sim::StartSimulator>(getProject(), session);
                if (getProject())
                    getProject()->acceptGenerator(simulator);
            } catch (const plugin::simulation::PluginException& error) {
                fail(std::string("Simulation plugin failed with the following error: ") + error.what());
            } catch (const ExecutionTerminatedException&) {
                // The normal end of a terminated run.
            } catch (const std::exception& error) {
                // No failure may leave the run thread: the owner waits for it at the barrier.
                fail(std::string("Simulation failed with the following generic error: ") + error.what());
            }
            try {
                passDevices<device::sim::StopSimulator>(getProject(), session);
            } catch (const std::exception& error) {
                fail(std::string("Simulation failed with the following message: ") + error.what());
            }
            simulator.removeAsChildObservable(this);
        }
    }

    terminate();
    if (!announceSession(*this, nullptr, failure))
        fail(failure);
    // Whoever still holds the session reads the run's last values; the project is no longer its.
    if (session)
        session->detach();
    session.reset();
    sync();
    Log::singleton() << Log::Note << "Simulation terminated" << '\n';
}

} // namespace sim
} // namespace lumgen
