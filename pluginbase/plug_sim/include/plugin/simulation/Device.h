#pragma once

#include <plugin/plugin/Plugin.h>
#include <plugin/simulation/DataCallback.h>
#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/DeviceInterface.h>
#include <plugin/simulation/detail/DataForwarding.h>

namespace plugin {
namespace simulation {

/// Argument type of Device::program; it has no operations of its own.
class DeviceProgrammer;

/// Base of every run-side device. A device writes the values it delivers to the program as its
/// inputs (writeInput) and reads what the program sends it from its outputs (readOutput); every
/// such call goes to the delegate's current callback.
///
/// The order of the bases and of the virtual operations is part of the binary contract between
/// the engine and separately built plug-ins.
class Device : public ::plugin::plugin::Plugin, public DeviceInterface, public DataCallback {
public:
    Device(DeviceDelegate& delegate, Device* parent);
    Device(const Device&) = default;
    ~Device() override;

    /// Called by the init of the device instance that owns this device. Does nothing.
    virtual void init();
    /// Connects to the hardware or service; called when the engine connects the device.
    virtual void open() = 0;
    /// Disconnects; called when the engine disconnects the device.
    virtual void close() = 0;
    /// Called once at the start of a run, before the first cycle.
    virtual void start() = 0;
    /// Called once at the end of a run.
    virtual void stop() = 0;
    /// Called at the start of each cycle that reads the devices: write the device's inputs.
    virtual void read() = 0;
    /// Called at the end of each cycle that writes the devices: read the outputs and send them.
    virtual void write() = 0;

    // Changes of the device's unit variants and dynamic inputs and outputs. By default each
    // posts the message of its role (1 to 9) with the name, or the two names as a string list.
    virtual void on_actorVariantAdded(const char* variant, const char* unitType);
    virtual void on_actorVariantRemoved(const char* variant);
    virtual void on_actorVariantDisplayNameChanged(const char* variant, const char* displayName);
    virtual void on_inputAdded(const char* name, const char* type);
    virtual void on_inputRemoved(const char* name);
    virtual void on_inputRenamed(const char* oldName, const char* newName);
    virtual void on_outputAdded(const char* name, const char* type);
    virtual void on_outputRemoved(const char* name);
    virtual void on_outputRenamed(const char* oldName, const char* newName);

    /// Does nothing.
    virtual void program(DeviceProgrammer& programmer);
    /// A request-and-answer channel outside the data flow. Answers an empty Variant.
    virtual orvek::core::Variant simulationDirectExec(const orvek::core::Variant& key,
                                                      const orvek::core::Variant& value);
    /// False.
    virtual bool isConnected() const;

    /// The parent given to the constructor (null for a top-level device).
    Device* getParent() const { return parent_; }

protected:
    PLUGIN_SIMULATION_DATA_FORWARDING

    // Direct calls of the current DeviceCallback's operations of the same name.
    bool connect();
    bool disconnect();
    void connected();
    void disconnected();
    void postMessage(::plugin::plugin::DataRole role, const orvek::core::Variant& value);
    bool hasActorVariant(const char* variant) const;
    void getActorVariants(char*** names, char*** unitTypes, int* count) const;
    int getActorVariantGlobalUseCount(const char* variant) const;
    bool hasInput(const char* name) const;
    void getInputs(char*** names, int* count) const;
    bool hasOutput(const char* name) const;
    void getOutputs(char*** names, int* count) const;

private:
    Device* parent_;
};

} // namespace simulation
} // namespace plugin
