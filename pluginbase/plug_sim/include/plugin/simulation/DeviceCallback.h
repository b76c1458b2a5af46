#pragma once

#include <plugin/plugin/Plugin.h>
#include <plugin/simulation/PluginCallback.h>

namespace plugin {
namespace simulation {

/// The engine side of a run-side device. Slot order is part of the binary contract (see
/// DataCallback): these follow PluginCallback's.
///
/// The arrays that getActorVariants, getInputs and getOutputs hand out belong to the callee;
/// they store nothing unless every pointer given is non-null.
class DeviceCallback : public PluginCallback {
public:
    DeviceCallback() = default;
    DeviceCallback(const DeviceCallback&) = default;
    DeviceCallback(DeviceCallback&&) = default;
    DeviceCallback& operator=(const DeviceCallback&) = default;
    DeviceCallback& operator=(DeviceCallback&&) = default;
    ~DeviceCallback() override;

    /// The parent device's callback.
    virtual DeviceCallback* getParent() const = 0;
    /// Asks the engine to connect this device; false when the device has no plug-in connection.
    virtual bool connect() = 0;
    /// Asks the engine to disconnect this device.
    virtual bool disconnect() = 0;
    /// The plug-in reports that its device link is up.
    virtual void connected() = 0;
    /// The plug-in reports that its device link is down.
    virtual void disconnected() = 0;
    /// A message to whatever watches the device (its editor-side plug-in).
    virtual void postMessage(::plugin::plugin::DataRole role, const orvek::core::Variant& value) = 0;

    virtual bool hasActorVariant(const char* variant) const = 0;
    /// Parallel arrays of the variant names and the XML ids of their unit types.
    virtual void getActorVariants(char*** names, char*** unitTypes, int* count) const = 0;
    /// How many units of the project use the variant.
    virtual int getActorVariantGlobalUseCount(const char* variant) const = 0;
    /// Whether the device has a dynamic input of that name.
    virtual bool hasInput(const char* name) const = 0;
    virtual void getInputs(char*** names, int* count) const = 0;
    /// Whether the device has a dynamic output of that name.
    virtual bool hasOutput(const char* name) const = 0;
    virtual void getOutputs(char*** names, int* count) const = 0;
};

} // namespace simulation
} // namespace plugin
