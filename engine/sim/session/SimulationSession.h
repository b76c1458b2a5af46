#pragma once

#include <engine/sim/session/ExecutionSession.h>

#include <memory>

namespace lumgen {
namespace sim {
namespace session {

/// The run session of a simulated run: a device session (DeviceSimulationSession) for every device
/// instance that has a connection to its run-side plug-in and a device type other than "Generic".
class SimulationSession : public ExecutionSession {
public:
    /// The session of a run of the project, with the sessions of the project's devices.
    static std::shared_ptr<SimulationSession> create(const std::shared_ptr<model::Project>& project);
    ~SimulationSession() override;

    /// The existing session of the device, or a new DeviceSimulationSession when the device has a
    /// connection and a type whose id is not "Generic"; empty otherwise.
    DeviceExecutionSessionPtr createDeviceExecutionSession(const DeviceInstancePtr& instance) override;

private:
    explicit SimulationSession(const std::shared_ptr<model::Project>& project);
};

} // namespace session
} // namespace sim
} // namespace lumgen
