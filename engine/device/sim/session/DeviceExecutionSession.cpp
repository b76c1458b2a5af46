/*
 * Implements the device callback over per-variable sessions. The constructor builds one map of
 * variable sessions for each variable kind, and nothing else in this class adds to the maps. The
 * plug-in-facing value and property operations look a name up in the map of their kind and go
 * through the shared read/write/property helpers, which warn when the name is missing.
 * Configuration-variable and dynamic-name queries go to the device instance. read, write and
 * pollHistory serve the run session's side.
 */
#include <engine/device/sim/session/DeviceExecutionSession.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Variable.h>
#include <engine/sim/session/VariableAccess.h>
#include <engine/sim/session/VariableSession.h>

#include <lumutil/PluginInfo.h>

namespace lumgen {
namespace device {
namespace sim {
namespace session {

using lumgen::sim::session::findSession;
using lumgen::sim::session::VariableOwner;
using lumgen::sim::session::VariableSession;
using orvek::core::variant::Variant;

namespace {

// Entries whose variable pointer is null get no session, so that name later counts as unknown and
// its accesses warn.
void fill(DeviceExecutionSession::VariableSessions& sessions, model::DeviceInstance::VariableContainer::const_iterator it,
          const model::DeviceInstance::VariableContainer::const_iterator& end) {
    // A later variable of a name replaces an earlier one.
    for (; it != end; ++it)
        if (it->second)
            sessions[it->first] = VariableSession::create(*it->second);
}

/// The kind texts of the warnings.
const char* const inputConnector = "input connector ";
const char* const outputConnector = "output connector ";
const char* const stateVariable = "state variable ";

/// The device as the warnings about names without a variable session name it.
VariableOwner ownerOf(const model::DeviceInstance* instance) {
    // A function-local static gives a null instance an empty name that lives as long as the
    // program.
    static const util::XmlString unnamed;
    return {"device", instance ? instance->instanceName() : unnamed};
}

} // namespace

// keepInstance_ takes shared ownership through getPtr, so the variables the new sessions are made
// from stay alive as long as this session does.
DeviceExecutionSession::DeviceExecutionSession(model::DeviceInstance* instance)
    : instance_(instance), keepInstance_(instance ? instance->getPtr() : nullptr) {
    // With no instance, all four maps stay empty: every value access warns and every forwarded
    // query answers empty, false or -1.
    if (!instance)
        return;
    // Each kind fills its own map, so an input and an output of the same name get two separate
    // sessions.
    fill(inputs_, instance->getInputsBegin(), instance->getInputsEnd());
    fill(outputs_, instance->getOutputsBegin(), instance->getOutputsEnd());
    fill(stateVars_, instance->getStateVarsBegin(), instance->getStateVarsEnd());
    // Configuration variables get sessions too, though their plug-in reads and writes go to the
    // instance; these sessions serve read, write and the buffer-size requests.
    fill(configVars_, instance->getConfigVarsBegin(), instance->getConfigVarsEnd());
}

DeviceExecutionSession::~DeviceExecutionSession() = default;

VariableSession* DeviceExecutionSession::findAny(const std::string& name) const {
    // The first map that holds the name wins; a name that is both an output and a configuration
    // variable resolves to the output's session.
    for (const VariableSessions* sessions : {&inputs_, &outputs_, &stateVars_, &configVars_}) {
        const auto found = sessions->find(name);
        if (found != sessions->end())
            return found->second.get();
    }
    return nullptr;
}

// ---- inputs, outputs, state variables ----

Variant DeviceExecutionSession::readInput(const char* name) const {
    // findSession yields null for an unknown name, which readOrWarn turns into a warning built
    // from the kind text, the name and the device; ownerOf is computed on every call, found or
    // not.
    return readOrWarn(findSession(inputs_, name), inputConnector, name, ownerOf(instance_));
}
void DeviceExecutionSession::writeInput(const char* name, const Variant& value) {
    writeOrWarn(findSession(inputs_, name), value, inputConnector, name, ownerOf(instance_));
}
Variant DeviceExecutionSession::getInputProperty(const char* name, const char* property) const {
    return propertyOrWarn(findSession(inputs_, name), inputConnector, name, property, ownerOf(instance_));
}
bool DeviceExecutionSession::setInputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOrWarn(findSession(inputs_, name), value, inputConnector, name, property, ownerOf(instance_));
}

// Outputs are looked up only in their own map, so an input of the same name is never reached from
// here.
Variant DeviceExecutionSession::readOutput(const char* name) const {
    return readOrWarn(findSession(outputs_, name), outputConnector, name, ownerOf(instance_));
}
void DeviceExecutionSession::writeOutput(const char* name, const Variant& value) {
    writeOrWarn(findSession(outputs_, name), value, outputConnector, name, ownerOf(instance_));
}
Variant DeviceExecutionSession::getOutputProperty(const char* name, const char* property) const {
    return propertyOrWarn(findSession(outputs_, name), outputConnector, name, property, ownerOf(instance_));
}
bool DeviceExecutionSession::setOutputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOrWarn(findSession(outputs_, name), value, outputConnector, name, property, ownerOf(instance_));
}

Variant DeviceExecutionSession::readStateVariable(const char* name) const {
    return readOrWarn(findSession(stateVars_, name), stateVariable, name, ownerOf(instance_));
}
void DeviceExecutionSession::writeStateVariable(const char* name, const Variant& value) {
    writeOrWarn(findSession(stateVars_, name), value, stateVariable, name, ownerOf(instance_));
}
Variant DeviceExecutionSession::getStateVariableProperty(const char* name, const char* property) const {
    return propertyOrWarn(findSession(stateVars_, name), stateVariable, name, property, ownerOf(instance_));
}
bool DeviceExecutionSession::setStateVariableProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOrWarn(findSession(stateVars_, name), value, stateVariable, name, property, ownerOf(instance_));
}

// ---- configuration variables ----

Variant DeviceExecutionSession::readConfigVariable(const char* name) const {
    // The configVars_ sessions are not touched here, so a value written through this path is not
    // what read finds in the session.
    return instance_ ? instance_->readConfigVariable(name) : Variant();
}
void DeviceExecutionSession::writeConfigVariable(const char* name, const Variant& value) {
    if (instance_)
        instance_->writeConfigVariable(name, value);
}
Variant DeviceExecutionSession::getConfigVariableProperty(const char* name, const char* property) const {
    return instance_ ? instance_->getConfigVariableProperty(name, property) : Variant();
}
bool DeviceExecutionSession::setConfigVariableProperty(const char* name, const char* property, const Variant& value) {
    // Short-circuits to false when there is no instance.
    return instance_ && instance_->setConfigVariableProperty(name, property, value);
}

// Transactions and asynchronous change notices are accepted and ignored.
void DeviceExecutionSession::beginTransaction(const QString&) {}
void DeviceExecutionSession::endTransaction() {}
void DeviceExecutionSession::setValueChangedAsync() {}

// ---- history depths ----

namespace {

// A null session means an unknown name; the request is dropped without a warning, unlike the value
// accessors.
void request(VariableSession* session, unsigned int depth) {
    if (session)
        session->registerBufferSize(depth);
}

void withdraw(VariableSession* session, unsigned int depth) {
    if (session)
        session->deregisterBufferSize(depth);
}

} // namespace

void DeviceExecutionSession::registerInputBufferSize(const char* name, unsigned int depth) {
    request(findSession(inputs_, name), depth);
}
void DeviceExecutionSession::registerOutputBufferSize(const char* name, unsigned int depth) {
    request(findSession(outputs_, name), depth);
}
void DeviceExecutionSession::registerStateVariableBufferSize(const char* name, unsigned int depth) {
    request(findSession(stateVars_, name), depth);
}
void DeviceExecutionSession::registerConfigVariableBufferSize(const char* name, unsigned int depth) {
    // Configuration variables have sessions, so their depth requests take effect even though their
    // values are read from the instance.
    request(findSession(configVars_, name), depth);
}
void DeviceExecutionSession::deregisterInputBufferSize(const char* name, unsigned int depth) {
    withdraw(findSession(inputs_, name), depth);
}
void DeviceExecutionSession::deregisterOutputBufferSize(const char* name, unsigned int depth) {
    withdraw(findSession(outputs_, name), depth);
}
void DeviceExecutionSession::deregisterStateVariableBufferSize(const char* name, unsigned int depth) {
    withdraw(findSession(stateVars_, name), depth);
}
void DeviceExecutionSession::deregisterConfigVariableBufferSize(const char* name, unsigned int depth) {
    withdraw(findSession(configVars_, name), depth);
}

// ---- the device ----

const char* DeviceExecutionSession::basePath() const {
    // Recomputed on every call and stored in the mutable member, so the returned pointer stays
    // valid only until the next call; no plug-in info gives an empty path.
    const auto info = model::DeviceInstance::getPluginInfo(instance_);
    basePath_ = info ? info->getDirectory() : std::string();
    return basePath_.c_str();
}

::plugin::simulation::DeviceCallback* DeviceExecutionSession::getParent() const { return nullptr; }
// The base session has no link of its own, so connect and disconnect report success without doing
// anything.
bool DeviceExecutionSession::connect() { return true; }
bool DeviceExecutionSession::disconnect() { return true; }
void DeviceExecutionSession::connected() {}
void DeviceExecutionSession::disconnected() {}
void DeviceExecutionSession::postMessage(::plugin::plugin::DataRole, const Variant&) {}

bool DeviceExecutionSession::hasActorVariant(const char* variant) const {
    return instance_ && instance_->hasActorVariant(variant);
}
// With no instance the out-parameters are left untouched, so callers must initialise them.
void DeviceExecutionSession::getActorVariants(char*** names, char*** unitTypes, int* count) const {
    if (instance_)
        instance_->getActorVariants(names, unitTypes, count);
}
int DeviceExecutionSession::getActorVariantGlobalUseCount(const char* variant) const {
    // A missing instance answers -1, distinct from any count the instance returns.
    return instance_ ? instance_->getActorVariantGlobalUseCount(variant) : -1;
}
bool DeviceExecutionSession::hasInput(const char* name) const { return instance_ && instance_->hasInput(name); }
void DeviceExecutionSession::getInputs(char*** names, int* count) const {
    if (instance_)
        instance_->getInputs(names, count);
}
bool DeviceExecutionSession::hasOutput(const char* name) const { return instance_ && instance_->hasOutput(name); }
void DeviceExecutionSession::getOutputs(char*** names, int* count) const {
    if (instance_)
        instance_->getOutputs(names, count);
}

// The base session has no plug-in device, so the passes of a run leave it unchanged.
void DeviceExecutionSession::simulateStart() {}
void DeviceExecutionSession::simulateStop() {}
void DeviceExecutionSession::simulateRead() {}
void DeviceExecutionSession::simulateWrite() {}

// ---- the run session's access ----

bool DeviceExecutionSession::read(const lumgen::model::Variable* variable, Variant& value) const {
    // The lookup uses only the variable's name across all four maps, not the kind of the variable.
    VariableSession* session = variable ? findAny(variable->getVarName()) : nullptr;
    if (!session)
        return false;
    // `value` is assigned only when a session exists, so on false the caller's value is unchanged.
    value = session->read();
    return true;
}

bool DeviceExecutionSession::write(const lumgen::model::Variable* variable, Variant value) {
    VariableSession* session = variable ? findAny(variable->getVarName()) : nullptr;
    if (!session)
        return false;
    session->write(value);
    return true;
}

// configVars_ is left out; each map is visited in name order because std::map is sorted.
void DeviceExecutionSession::pollHistory() {
    for (const VariableSessions* sessions : {&inputs_, &outputs_, &stateVars_})
        for (const auto& entry : *sessions)
            entry.second->pollHistory();
}

} // namespace session
} // namespace sim
} // namespace device
} // namespace lumgen
