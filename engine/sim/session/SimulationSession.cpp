#include <engine/sim/session/SimulationSession.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/sim/session/DeviceSimulationSession.h>
#include <engine/model/Project.h>

namespace lumgen {
namespace sim {
namespace session {

namespace {

const util::XmlString genericTypeId("Generic");

} // namespace

SimulationSession::SimulationSession(const std::shared_ptr<model::Project>& project) : ExecutionSession(project) {}

SimulationSession::~SimulationSession() = default;

std::shared_ptr<SimulationSession> SimulationSession::create(const std::shared_ptr<model::Project>& project) {
    std::shared_ptr<SimulationSession> session(new SimulationSession(project));
    if (project)
        for (auto it = project->getDeviceInstancesBegin(); it != project->getDeviceInstancesEnd(); ++it)
            session->createDeviceExecutionSession(model::Project::deviceInstanceFromIterator(it));
    return session;
}

ExecutionSession::DeviceExecutionSessionPtr
SimulationSession::createDeviceExecutionSession(const DeviceInstancePtr& instance) {
    if (!instance)
        return nullptr;
    if (auto existing = getDeviceExecutionSession(instance))
        return existing;
    const auto& type = instance->deviceType();
    const auto connection = instance->connection();
    if (!connection || !type || type->getXmlId() == genericTypeId)
        return nullptr;
    DeviceExecutionSessionPtr session = device::sim::session::DeviceSimulationSession::create(connection.get());
    addDeviceExecutionSession(instance, session);
    return session;
}

} // namespace session
} // namespace sim
} // namespace lumgen
