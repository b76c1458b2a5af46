/*
 * Makes the session of a simulated run of a project. create builds the object, has it follow the
 * project, then makes a device session for each device instance and a program session for each
 * data-flow model, in the project's order. Both create methods first return the session already
 * filed for their key, so asking again for the same instance or program files nothing new. A
 * device gets a session only when it has a connection and a type whose id is not the generic one.
 * A program session is made with this run session as its parent.
 */
#include <engine/sim/session/SimulationSession.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/device/sim/session/DeviceSimulationSession.h>
#include <engine/model/Project.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/sim/session/ExecutionSession.h>

namespace lumgen {
namespace sim {
namespace session {

namespace {

using device::model::genericTypeId;

} // namespace

SimulationSession::SimulationSession(const std::shared_ptr<model::Project>& project) : ExecutionSession(project) {}

SimulationSession::~SimulationSession() { releaseSessions(); }

std::shared_ptr<SimulationSession> SimulationSession::create(const std::shared_ptr<model::Project>& project) {
    // The constructor is private, so the object is made here with new and owned by the shared
    // pointer at once.
    std::shared_ptr<SimulationSession> session(new SimulationSession(project));
    session->observeProject();
    // Without a project the session stays empty: no device or program sessions are made.
    if (!project)
        return session;
    for (auto it = project->getDeviceInstancesBegin(); it != project->getDeviceInstancesEnd(); ++it)
        session->createDeviceExecutionSession(model::Project::deviceInstanceFromIterator(it));
    // Programs in the project's order; one that fails stops the whole run before it starts.
    for (auto it = project->getSDFModelsBegin(); it != project->getSDFModelsEnd(); ++it)
        if (const auto program = std::dynamic_pointer_cast<sdf::Model>(model::Project::sdfModelFromIterator(it)))
            session->createSDFSession(program);
    return session;
}

ExecutionSession::DeviceExecutionSessionPtr
SimulationSession::createDeviceExecutionSession(const DeviceInstancePtr& instance) {
    if (!instance)
        return nullptr;
    // An instance asked for again gets the session already filed rather than a second one.
    if (auto existing = getDeviceExecutionSession(instance))
        return existing;
    const auto& type = instance->deviceType();
    const auto connection = instance->connection();
    // Missing connection, missing type or the generic type id: null is returned and nothing is
    // filed.
    if (!connection || !type || type->getXmlId() == genericTypeId)
        return nullptr;
    DeviceExecutionSessionPtr session = device::sim::session::DeviceSimulationSession::create(connection.get());
    addDeviceExecutionSession(instance, session);
    return session;
}

ExecutionSession::SDFSessionPtr SimulationSession::createSDFSession(const ModelPtr& program) {
    if (!program)
        return nullptr;
    // The same program asked for again returns its existing session, so create's loop over models
    // makes one session per program.
    if (auto existing = getSDFSession(program))
        return existing;
    SDFSessionPtr session = sdf::sim::session::SimulationSession::create(program, this);
    addSDFSession(program, session);
    return session;
}

} // namespace session
} // namespace sim
} // namespace lumgen
