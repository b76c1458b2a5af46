#include <engine/sim/session/ExecutionSession.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/sim/session/DeviceExecutionSession.h>
#include <engine/model/Project.h>

#include <utility>
#include <vector>

namespace lumgen {
namespace sim {
namespace session {

using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

ExecutionSession::ExecutionSession(std::shared_ptr<model::Project> project) : project_(std::move(project)) {
    if (project_) {
        project_->registerObserver(roles::DeviceInstanceAdded, this);
        project_->registerObserver(roles::DeviceInstanceRemoved, this);
    }
}

ExecutionSession::~ExecutionSession() {
    // The device sessions go first: their plug-in devices return to their instances.
    DeviceExecutionSessions sessions;
    {
        std::lock_guard<std::mutex> lock(deviceSessionsMutex_);
        sessions.swap(deviceSessions_);
    }
    sessions.clear();
}

void ExecutionSession::addDeviceExecutionSession(const DeviceInstancePtr& instance,
                                                 const DeviceExecutionSessionPtr& session) {
    if (!instance || !session)
        return;
    {
        std::lock_guard<std::mutex> lock(deviceSessionsMutex_);
        deviceSessions_[instance] = session;
    }
    instance->registerObserver(roles::ExecutionSessionRequested, this);
}

std::shared_ptr<sdf::sim::session::ActorExecutionSession>
ExecutionSession::getActorExecutionSession(const sdf::Actor&) const {
    return nullptr;
}

ExecutionSession::DeviceExecutionSessionPtr
ExecutionSession::getDeviceExecutionSession(const device::model::DeviceInstance* instance) const {
    std::lock_guard<std::mutex> lock(deviceSessionsMutex_);
    const auto found = deviceSessions_.find(instance);
    return found == deviceSessions_.end() ? nullptr : found->second;
}

void ExecutionSession::removeDeviceExecutionSession(const DeviceInstancePtr& instance) {
    DeviceExecutionSessionPtr removed;
    {
        std::lock_guard<std::mutex> lock(deviceSessionsMutex_);
        const auto found = deviceSessions_.find(instance);
        if (found == deviceSessions_.end())
            return;
        removed = std::move(found->second);
        deviceSessions_.erase(found);
    }
    instance->deregisterObserver(roles::ExecutionSessionRequested, this);
    // For this device the run is over: its delegates let the session go and return to the
    // instance, so the plug-in device does too once the last of them has.
    instance->notify(roles::ExecutionSessionChanged, instance.get(), Variant(std::shared_ptr<ExecutionSession>()));
}

bool ExecutionSession::read(const model::Variable* variable, Variant& value,
                            const device::model::DeviceInstance* instance) const {
    if (instance) {
        const auto session = getDeviceExecutionSession(instance);
        return session && session->read(variable, value);
    }
    return false;
}

bool ExecutionSession::write(const model::Variable* variable, Variant value,
                             const device::model::DeviceInstance* instance) {
    if (instance) {
        const auto session = getDeviceExecutionSession(instance);
        return session && session->write(variable, std::move(value));
    }
    return false;
}

void ExecutionSession::pollHistory() {
    std::vector<DeviceExecutionSessionPtr> devices;
    {
        std::lock_guard<std::mutex> lock(deviceSessionsMutex_);
        devices.reserve(deviceSessions_.size());
        for (const auto& entry : deviceSessions_)
            devices.push_back(entry.second);
    }
    for (const auto& device : devices)
        device->pollHistory();
    notify(roles::HistoryPolled, this, Variant());
}

void ExecutionSession::on_notify(const roles::DataRole& role, roles::Observable* source, const Variant& payload) {
    switch (role) {
    case roles::DeviceInstanceAdded:
        if (const auto* instance = payload.get<DeviceInstancePtr>())
            createDeviceExecutionSession(*instance);
        return;
    case roles::DeviceInstanceRemoved:
        if (const auto* instance = payload.get<DeviceInstancePtr>())
            removeDeviceExecutionSession(*instance);
        return;
    case roles::ExecutionSessionRequested:
        if (source)
            if (const std::shared_ptr<ExecutionSession> self = getPtr())
                source->notify(roles::ExecutionSessionChanged, source, Variant(self));
        return;
    default:
        return;
    }
}

} // namespace session
} // namespace sim
} // namespace lumgen
