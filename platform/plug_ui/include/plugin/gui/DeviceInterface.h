#pragma once

#include <plugin/plugin/Plugin.h>
#include <plugin/simulation/DataCallback.h>
#include <plugin/simulation/detail/DataForwarding.h>

namespace plugin {
namespace gui {

class DeviceDelegate;
class DeviceHistoryBundle;

/// The device side of a device's editor-side widget (its second base after the widget part). It
/// attaches itself to the delegate for its lifetime, so the delegate's flush, connection events
/// and messages reach it.
///
/// The value and property operations, transactions and setValueChangedAsync go to the delegate's
/// editor-side callback when it has one, otherwise to its run-side callback; with neither, reads
/// give an empty Variant, property writes false, and the rest does nothing. connectDevice and
/// disconnectDevice go to the run-side callback. The other device operations go to the
/// editor-side callback; without one they answer false, an empty Variant, nothing, or (for the
/// unit-variant queries that the run side also answers) the run-side callback's answer.
///
/// Slot order is part of the binary contract: destructor, DataCallback's nineteen operations,
/// then these in the order declared.
class DeviceInterface : public ::plugin::simulation::DataCallback {
public:
    explicit DeviceInterface(DeviceDelegate& delegate);
    DeviceInterface(const DeviceInterface&) = delete;
    DeviceInterface& operator=(const DeviceInterface&) = delete;
    ~DeviceInterface() override;

    PLUGIN_SIMULATION_DATA_FORWARDING

    /// The device connected. Does nothing.
    virtual void connected();
    /// The device disconnected. Does nothing.
    virtual void disconnected();
    /// A message that the run-side device posted. Does nothing.
    virtual void on_messageReceived(::plugin::plugin::DataRole role, const orvek::core::Variant& value);
    /// The histories of the registered variables that changed since the last call. Does nothing.
    virtual void update(const DeviceHistoryBundle& bundle);

    /// Asks the engine to connect the device; false when it cannot.
    virtual bool connectDevice();
    /// Asks the engine to disconnect the device.
    virtual bool disconnectDevice();
    virtual bool isConnected() const;
    /// Passes a command and its argument to the run-side device and returns its answer.
    virtual orvek::core::Variant simulationDirectExec(const orvek::core::Variant& command,
                                                      const orvek::core::Variant& argument);
    /// Whether a program of the device's project is running.
    virtual bool isExecutionRunning() const;
    virtual bool addInput(const char* name, const char* type);
    virtual bool addOutput(const char* name, const char* type);
    virtual void removeInput(const char* name);
    virtual void removeOutput(const char* name);
    virtual bool addActorVariant(const char* name, const char* unitType, bool showDisplayName, bool allowRename,
                                 const char* actorName, const char* displayName);
    virtual void removeActorVariant(const char* name);
    virtual void setActorVariantDisplayName(const char* name, const char* displayName, bool undoable);
    virtual bool hasActorVariant(const char* name) const;
    /// Parallel arrays (owned by the callee) of the variant names and their unit type ids; a
    /// count of 0 when nobody answers.
    virtual void getActorVariants(char*** names, char*** unitTypes, int* count) const;
    virtual int getActorVariantGlobalUseCount(const char* name) const;

    DeviceDelegate& getDelegate() const { return delegate_; }

private:
    /// Where value access goes now; null when nowhere.
    ::plugin::simulation::DataCallback* dataCallback() const;

    DeviceDelegate& delegate_;
};

} // namespace gui
} // namespace plugin
