#pragma once

#include <engine/sim/session/ExecutionSession.h>

#include <memory>

namespace lumgen {
namespace sim {
namespace session {

/// The run session of a simulated run: a device session (DeviceSimulationSession) for every device
/// instance that has a connection to its run-side plug-in and a device type other than "Generic",
/// and a program session (sdf::sim::session::SimulationSession) for every data-flow program, whose
/// units run through their run-side plug-ins.
class SimulationSession : public ExecutionSession {
public:
    /// The session of a run of the project: a variable session per global variable, the sessions of
    /// the project's devices and of its data-flow programs (every unit's plug-in loaded), following
    /// the project from then on. Throws util::Exception when a program's session cannot be made (a
    /// plug-in that cannot be loaded, a schedule whose ports cannot be allocated); nothing is kept.
    static std::shared_ptr<SimulationSession> create(const std::shared_ptr<model::Project>& project);
    ~SimulationSession() override;

    /// The existing session of the device, or a new DeviceSimulationSession when the device has a
    /// connection and a type whose id is not "Generic"; empty otherwise.
    DeviceExecutionSessionPtr createDeviceExecutionSession(const DeviceInstancePtr& instance) override;
    /// The existing session of the program, or a new sdf::sim::session::SimulationSession.
    SDFSessionPtr createSDFSession(const ModelPtr& program) override;

private:
    explicit SimulationSession(const std::shared_ptr<model::Project>& project);
};

} // namespace session
} // namespace sim
} // namespace lumgen
