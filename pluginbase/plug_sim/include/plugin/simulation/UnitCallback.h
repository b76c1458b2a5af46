#pragma once

#include <plugin/simulation/PluginCallback.h>

namespace plugin {
namespace simulation {

class DeviceCallback;

/// The engine side of a run-side unit. Slot order is part of the binary contract (see
/// DataCallback): these follow PluginCallback's.
class UnitCallback : public PluginCallback {
public:
    UnitCallback() = default;
    UnitCallback(const UnitCallback&) = default;
    UnitCallback(UnitCallback&&) = default;
    UnitCallback& operator=(const UnitCallback&) = default;
    UnitCallback& operator=(UnitCallback&&) = default;
    ~UnitCallback() override;

    /// The callback of the device whose unit variant this unit is; null for a unit of no device.
    virtual DeviceCallback* getDeviceCallback() const = 0;
    /// The name of the unit's variant.
    virtual const char* getVariantName() const = 0;
    /// Whether the unit is visible in the editor.
    virtual bool isGuiVisible() const = 0;
};

} // namespace simulation
} // namespace plugin
