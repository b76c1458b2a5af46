#pragma once

#include <orvek/core/variant/Variant.h>
#include <plugin/simulation/DeviceCallback.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace lumgen {
namespace model {
class Variable;
} // namespace model
namespace sim {
namespace session {
class VariableSession;
} // namespace session
} // namespace sim

namespace device {
namespace model {
class DeviceInstance;
} // namespace model

namespace sim {
namespace session {

/// The run-time counterpart of one device instance during a run: the DeviceCallback that the
/// device's plug-in device and the units of the device talk to while a program runs.
///
/// Every input, output, state variable and configuration variable of the instance (dynamic inputs
/// and outputs included, which the instance keeps among its inputs and outputs) gets a variable
/// session when the session is made; the values that the plug-in device and the units read and
/// write live there, not in the model. Configuration-variable access and the unit-variant and
/// dynamic-name queries go to the device instance itself.
///
/// Threads: the run thread calls the simulate operations and, through the plug-in device and the
/// units, the callback operations; the thread that displays the run calls read, write and
/// pollHistory. The maps are filled by the constructor and never change, so lookups take no lock;
/// every value goes through its variable session, which has its own mutex.
///
/// The session keeps its device instance alive: the variable sessions refer to the instance's
/// variables.
class DeviceExecutionSession : public ::plugin::simulation::DeviceCallback {
public:
    using VariableSessionPtr = std::shared_ptr<lumgen::sim::session::VariableSession>;
    /// Variable sessions by variable name; found by plain text too.
    using VariableSessions = std::map<std::string, VariableSessionPtr, std::less<>>;

    ~DeviceExecutionSession() override;
    DeviceExecutionSession(const DeviceExecutionSession&) = delete;
    DeviceExecutionSession& operator=(const DeviceExecutionSession&) = delete;

    // ---- the values of inputs, outputs and state variables: the variable sessions ----
    // A name without a variable session logs a warning and reads empty, drops the value written,
    // or answers false.
    orvek::core::variant::Variant readInput(const char* name) const override;
    void writeInput(const char* name, const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant getInputProperty(const char* name, const char* property) const override;
    bool setInputProperty(const char* name, const char* property, const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant readOutput(const char* name) const override;
    void writeOutput(const char* name, const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant getOutputProperty(const char* name, const char* property) const override;
    bool setOutputProperty(const char* name, const char* property,
                           const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant readStateVariable(const char* name) const override;
    void writeStateVariable(const char* name, const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant getStateVariableProperty(const char* name, const char* property) const override;
    bool setStateVariableProperty(const char* name, const char* property,
                                  const orvek::core::variant::Variant& value) override;

    // ---- configuration variables: the device instance's own operations ----
    orvek::core::variant::Variant readConfigVariable(const char* name) const override;
    void writeConfigVariable(const char* name, const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant getConfigVariableProperty(const char* name, const char* property) const override;
    bool setConfigVariableProperty(const char* name, const char* property,
                                   const orvek::core::variant::Variant& value) override;

    /// Do nothing.
    void beginTransaction(const QString& name) override;
    void endTransaction() override;
    void setValueChangedAsync() override;

    /// The history depth requests of the variable session of that name; an unknown name is
    /// ignored.
    void registerInputBufferSize(const char* name, unsigned int depth) override;
    void registerOutputBufferSize(const char* name, unsigned int depth) override;
    void registerStateVariableBufferSize(const char* name, unsigned int depth) override;
    void registerConfigVariableBufferSize(const char* name, unsigned int depth) override;
    void deregisterInputBufferSize(const char* name, unsigned int depth) override;
    void deregisterOutputBufferSize(const char* name, unsigned int depth) override;
    void deregisterStateVariableBufferSize(const char* name, unsigned int depth) override;
    void deregisterConfigVariableBufferSize(const char* name, unsigned int depth) override;

    /// The directory of the device type's plug-in description; valid until the next call.
    const char* basePath() const override;
    /// Null.
    ::plugin::simulation::DeviceCallback* getParent() const override;
    /// True; nothing happens.
    bool connect() override;
    bool disconnect() override;
    /// Do nothing.
    void connected() override;
    void disconnected() override;
    void postMessage(::plugin::plugin::DataRole role, const orvek::core::variant::Variant& value) override;

    // ---- unit variants and dynamic names: the device instance's answers ----
    bool hasActorVariant(const char* variant) const override;
    void getActorVariants(char*** names, char*** unitTypes, int* count) const override;
    int getActorVariantGlobalUseCount(const char* variant) const override;
    bool hasInput(const char* name) const override;
    void getInputs(char*** names, int* count) const override;
    bool hasOutput(const char* name) const override;
    void getOutputs(char*** names, int* count) const override;

    /// The passes of a run over the plug-in device. Do nothing here.
    virtual void simulateStart();
    virtual void simulateStop();
    virtual void simulateRead();
    virtual void simulateWrite();

    /// The run-time value of the device's variable of that name (inputs first, then outputs, state
    /// variables and configuration variables); false, with `value` unchanged, when no variable
    /// session has the name.
    bool read(const lumgen::model::Variable* variable, orvek::core::variant::Variant& value) const;
    /// Stores a run-time value, found as in read; false when no variable session has the name.
    bool write(const lumgen::model::Variable* variable, orvek::core::variant::Variant value);

    /// Hands the histories of the inputs, then the outputs, then the state variables (each in name
    /// order) to the observers of their model variables. Configuration variables are not polled.
    void pollHistory();

    model::DeviceInstance* getDeviceInstance() const { return instance_; }

protected:
    /// Makes a variable session for every variable of the instance (null: none).
    explicit DeviceExecutionSession(model::DeviceInstance* instance);

private:
    /// The session of that name in the four maps in the order input, output, state, configuration.
    lumgen::sim::session::VariableSession* findAny(const std::string& name) const;

    VariableSessions configVars_;
    VariableSessions inputs_;
    VariableSessions outputs_;
    VariableSessions stateVars_;
    model::DeviceInstance* instance_;
    /// Keeps the instance, and with it the variables that the variable sessions refer to.
    std::shared_ptr<model::DeviceInstance> keepInstance_;
    mutable std::string basePath_;
};

} // namespace session
} // namespace sim
} // namespace device
} // namespace lumgen
