#pragma once

// The pattern every sub-device of the robot device follows.

#include <plugin/simulation/Device.h>

namespace vantro {

/// One component of the robot as a device of the robot: both the robot API's component object (`Component`, a
/// class of orvek::vantro::api2) and a run-side device built on the robot device's own delegate with no parent.
/// Every value it reads or writes is therefore a value of the robot device instance, by name; the engine never
/// sees a sub-device itself.
///
/// The robot device builds its sub-devices, binds each to its connection with `setComId` and calls their `start`,
/// `stop`, `read` and `write` from its own passes where its run cycle says so. The component's event callbacks,
/// which a sub-device overrides to publish readings, run inside the connection's pump calls on the pumping
/// thread. Here every device operation does nothing; a sub-device overrides those it needs.
///
/// A component class whose own operations share a name with a device operation (the gripper's `open` and
/// `close`) is called with its class name: the plain name is the device operation.
template <class Component>
class SubDevice : public Component, public plugin::simulation::Device {
public:
    /// The component unbound, the device part on the robot device's delegate.
    explicit SubDevice(plugin::simulation::DeviceDelegate& delegate) : Component(), Device(delegate, nullptr) {}

    void open() override {}
    void close() override {}
    void start() override {}
    void stop() override {}
    void read() override {}
    void write() override {}
};

} // namespace vantro
