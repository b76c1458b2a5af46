/*
 * Runs one pass of a run over each visited device instance: the base class finds the instance's
 * device session in the run's execution session, and each of the four visitors calls its own
 * simulate operation on that session only when one is found.
 */
#include <engine/device/sim/Simulators.h>

#include <engine/device/sim/session/DeviceExecutionSession.h>
#include <engine/sim/session/ExecutionSession.h>

#include <utility>

namespace lumgen {
namespace device {
namespace sim {

DeviceSimulator::DeviceSimulator(std::shared_ptr<lumgen::sim::session::ExecutionSession> session)
    : session_(std::move(session)) {}

DeviceSimulator::~DeviceSimulator() = default;

std::shared_ptr<session::DeviceExecutionSession>
DeviceSimulator::deviceSession(const std::shared_ptr<model::DeviceInstance>& instance) const {
    // A simulator built without an execution session answers empty for every instance, so its
    // visits do nothing.
    return session_ ? session_->getDeviceExecutionSession(instance) : nullptr;
}

void StartSimulator::visitDeviceInstance(std::shared_ptr<model::DeviceInstance> instance) {
    // The lookup happens on every visit, so a session added to the run later is still reached.
    if (const auto session = deviceSession(instance))
        session->simulateStart();
}

void StopSimulator::visitDeviceInstance(std::shared_ptr<model::DeviceInstance> instance) {
    if (const auto session = deviceSession(instance))
        session->simulateStop();
}

void ReadSimulator::visitDeviceInstance(std::shared_ptr<model::DeviceInstance> instance) {
    if (const auto session = deviceSession(instance))
        session->simulateRead();
}

void WriteSimulator::visitDeviceInstance(std::shared_ptr<model::DeviceInstance> instance) {
    if (const auto session = deviceSession(instance))
        session->simulateWrite();
}

} // namespace sim
} // namespace device
} // namespace lumgen
