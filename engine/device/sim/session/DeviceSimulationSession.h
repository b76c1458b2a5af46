#pragma once

#include <engine/device/sim/session/DeviceExecutionSession.h>

#include <memory>

namespace plugin {
namespace simulation {
class Device;
} // namespace simulation
} // namespace plugin

namespace lumgen {
namespace device {
namespace connection {
class Connection;
} // namespace connection

namespace sim {
namespace session {

/// The device session of a device with a run-side plug-in: for as long as it exists, the plug-in
/// device's delegate points at it, so every callback of the plug-in device lands here; the passes
/// of the run reach the plug-in device's start, stop, read and write. The plug-in device's link
/// events and messages are announced on the device instance (DeviceConnected 5,
/// DeviceDisconnected 6, DeviceMessage 7), on the plug-in device's thread.
///
/// When the session goes, the delegate points at the device instance again, unless another
/// session has taken it over meanwhile.
class DeviceSimulationSession : public DeviceExecutionSession {
public:
    /// A session for the connection's device instance, to which the connection's delegate is
    /// pointed. Throws util::Exception "Connection is not available!" for a null connection and
    /// "Device's connection plugin is not available!" for a connection without plug-in device;
    /// neither leaves a session behind nor changes the delegate.
    static std::shared_ptr<DeviceSimulationSession> create(connection::Connection* connection);
    ~DeviceSimulationSession() override;

    /// The device instance's connect and disconnect.
    bool connect() override;
    bool disconnect() override;
    /// Notify DeviceConnected (5) and DeviceDisconnected (6) on the device instance.
    void connected() override;
    void disconnected() override;
    /// Notifies DeviceMessage (7) on the device instance with the pair of the role and the value.
    void postMessage(::plugin::plugin::DataRole role, const orvek::core::variant::Variant& value) override;

    /// The plug-in device's start, stop, read and write (nothing when it is gone). Its failures
    /// leave as plugin::simulation::PluginException (one of any other kind is turned into one), so
    /// the run ends on them as on a plug-in's failure.
    void simulateStart() override;
    void simulateStop() override;
    void simulateRead() override;
    void simulateWrite() override;

    connection::Connection* getConnection() const { return connection_; }

private:
    explicit DeviceSimulationSession(connection::Connection* connection);
    /// The connection's plug-in device; null when there is none.
    ::plugin::simulation::Device* pluginDevice() const;
    /// Applies the pass to the plug-in device, if there is one (see simulateStart).
    template <class Pass>
    void pass(Pass&& pass);

    connection::Connection* connection_;
};

} // namespace session
} // namespace sim
} // namespace device
} // namespace lumgen
