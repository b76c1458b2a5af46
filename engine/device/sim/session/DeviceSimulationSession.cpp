/*
 * Binds a device session to a connection's plug-in device. create checks the connection and its
 * plug-in device before pointing the connection's delegate at the new session, and the destructor
 * hands the delegate back to the device instance. Link events and messages become notifications on
 * the device instance. The four passes call the plug-in device through callPlugin with a label
 * naming the device.
 */
#include <engine/device/sim/session/DeviceSimulationSession.h>

#include <engine/device/connection/Connection.h>
#include <engine/device/model/DeviceInstance.h>
#include <engine/sim/PluginCall.h>

#include <lumutil/Exception.h>

#include <string>
#include <utility>

namespace lumgen {
namespace device {
namespace sim {
namespace session {

using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

std::shared_ptr<DeviceSimulationSession> DeviceSimulationSession::create(connection::Connection* connection) {
    if (!connection)
        throw util::Exception("Connection is not available!");
    // Plain new is needed because the constructor is private.
    std::shared_ptr<DeviceSimulationSession> session(new DeviceSimulationSession(connection));
    if (!connection->pluginDevice()) {
        // The half-made session must leave the delegate as it found it.
        session->connection_ = nullptr;
        throw util::Exception("Device's connection plugin is not available!");
    }
    // The delegate changes only after both checks passed.
    connection->delegate().setSimCallback(session.get());
    return session;
}

// The connection's device instance may be null; the base session then has empty maps.
DeviceSimulationSession::DeviceSimulationSession(connection::Connection* connection)
    : DeviceExecutionSession(connection->deviceInstance()), connection_(connection) {}

DeviceSimulationSession::~DeviceSimulationSession() {
    if (!connection_)
        return;
    auto& delegate = connection_->delegate();
    // A session of a later run may hold the delegate already; it keeps it.
    if (delegate.getSimCallback() == this)
        delegate.setSimCallback(connection_->deviceInstance());
}

bool DeviceSimulationSession::connect() { return getDeviceInstance() && getDeviceInstance()->connect(); }

// Without an instance, disconnect counts as done, while connect fails.
bool DeviceSimulationSession::disconnect() { return !getDeviceInstance() || getDeviceInstance()->disconnect(); }

void DeviceSimulationSession::connected() {
    if (auto* instance = getDeviceInstance())
        instance->notify(roles::DeviceConnected, instance, Variant());
}

void DeviceSimulationSession::disconnected() {
    if (auto* instance = getDeviceInstance())
        instance->notify(roles::DeviceDisconnected, instance, Variant());
}

void DeviceSimulationSession::postMessage(::plugin::plugin::DataRole role, const Variant& value) {
    if (auto* instance = getDeviceInstance())
        instance->notify(roles::DeviceMessage, instance, Variant(std::make_pair(role, value)));
}

::plugin::simulation::Device* DeviceSimulationSession::pluginDevice() const {
    return connection_ ? connection_->pluginDevice() : nullptr;
}

template <class Pass>
void DeviceSimulationSession::pass(Pass&& pass) {
    auto* device = pluginDevice();
    // A missing plug-in device makes every pass a no-op.
    if (!device)
        return;
    // For an instance named Motor the label is `device "Motor"`; a null instance gives `device
    // ""`.
    const auto owner = [this] {
        const auto* instance = getDeviceInstance();
        return "device \"" + (instance ? instance->instanceName().toStdString() : std::string()) + '"';
    };
    lumgen::sim::callPlugin(owner, [&] { pass(*device); });
}

void DeviceSimulationSession::simulateStart() {
    pass([](::plugin::simulation::Device& device) { device.start(); });
}

void DeviceSimulationSession::simulateStop() {
    pass([](::plugin::simulation::Device& device) { device.stop(); });
}

void DeviceSimulationSession::simulateRead() {
    pass([](::plugin::simulation::Device& device) { device.read(); });
}

void DeviceSimulationSession::simulateWrite() {
    pass([](::plugin::simulation::Device& device) { device.write(); });
}

} // namespace session
} // namespace sim
} // namespace device
} // namespace lumgen
