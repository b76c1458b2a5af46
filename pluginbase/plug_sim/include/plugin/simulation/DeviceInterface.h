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
    /// The delegate's current callback.
    DeviceCallback* getSimCallback() const { return delegate_.getSimCallback(); }

private:
    DeviceDelegate& delegate_;
};

} // namespace simulation
} // namespace plugin
