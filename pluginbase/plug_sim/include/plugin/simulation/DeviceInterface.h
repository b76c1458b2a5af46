#pragma once

#include <plugin/simulation/Delegate.h>

namespace plugin {
namespace simulation {

/// Mixin of a run-side device: refers to the device's delegate (owned by the engine).
class DeviceInterface {
public:
    explicit DeviceInterface(DeviceDelegate& delegate) : delegate_(delegate) {}
    DeviceInterface(const DeviceInterface&) = default;
    virtual ~DeviceInterface();

protected:
    /// A call through the delegate's current callback: `getSimCallback()->operation(...)` holds the
    /// callback until the operation returned (see DeviceDelegate::Call).
    DeviceDelegate::Call getSimCallback() const { return DeviceDelegate::Call(delegate_); }

private:
    DeviceDelegate& delegate_;
};

} // namespace simulation
} // namespace plugin
