/*
 * Implements the run-side device base. The notification handlers turn engine events into
 * postMessage calls whose payload is one name or a list of two names, so whatever watches the
 * device learns which variants, inputs and outputs were added, removed or renamed. Data and device
 * operations forward to the delegate's current callback through DeviceDelegate::Call, which keeps
 * that callback in use until each operation returns. The default hooks do nothing or report no
 * connection, and every operation of DummyDevice is empty.
 */
#include <plugin/simulation/Device.h>
#include <plugin/simulation/DummyDevice.h>

#include <orvek/core/StringList.h>

#include <string>

#include "DataForwarding.h"

namespace plugin {
namespace simulation {

namespace {

using ::plugin::plugin::DataRole;
using orvek::core::Variant;

// Names come from the engine; a null one is taken as empty rather than read.
std::string text(const char* name) { return name ? std::string(name) : std::string(); }

// Payload for a notification that names one thing: for example, one(nullptr) carries an empty
// string.
Variant one(const char* name) { return Variant(text(name)); }

// Pairs two names in order, so the receiver tells them apart only by position: two("speed",
// "double") gives the list {"speed", "double"}.
Variant two(const char* first, const char* second) {
    return Variant(orvek::core::StringList{text(first), text(second)});
}

} // namespace

// The parent pointer is kept as given, without any check.
Device::Device(DeviceDelegate& delegate, Device* parent) : DeviceInterface(delegate), parent_(parent) {}

Device::~Device() = default;

void Device::init() {}

// Each handler makes exactly one postMessage on the current callback: the role names the change
// and the payload carries the names involved.
void Device::on_actorVariantAdded(const char* variant, const char* unitType) {
    postMessage(DataRole::ActorVariantAdded, two(variant, unitType));
}
void Device::on_actorVariantRemoved(const char* variant) { postMessage(DataRole::ActorVariantRemoved, one(variant)); }
void Device::on_actorVariantDisplayNameChanged(const char* variant, const char* displayName) {
    postMessage(DataRole::ActorVariantDisplayNameChanged, two(variant, displayName));
}
void Device::on_inputAdded(const char* name, const char* type) { postMessage(DataRole::InputAdded, two(name, type)); }
void Device::on_inputRemoved(const char* name) { postMessage(DataRole::InputRemoved, one(name)); }
void Device::on_inputRenamed(const char* oldName, const char* newName) {
    postMessage(DataRole::InputRenamed, two(oldName, newName));
}
void Device::on_outputAdded(const char* name, const char* type) { postMessage(DataRole::OutputAdded, two(name, type)); }
void Device::on_outputRemoved(const char* name) { postMessage(DataRole::OutputRemoved, one(name)); }
void Device::on_outputRenamed(const char* oldName, const char* newName) {
    postMessage(DataRole::OutputRenamed, two(oldName, newName));
}

// Default hooks: programming does nothing, direct execution returns an empty Variant and the
// device reports that it is not connected.
void Device::program(DeviceProgrammer&) {}

Variant Device::simulationDirectExec(const Variant&, const Variant&) { return Variant(); }

bool Device::isConnected() const { return false; }

// Here getSimCallback() returns a DeviceDelegate::Call, so each forwarded data operation holds the
// delegate's callback until it returns, and a concurrent setSimCallback waits for it.
PLUGIN_SIMULATION_DEFINE_DATA_FORWARDING(Device)

bool Device::connect() { return getSimCallback()->connect(); }
// The temporary Call lives until the end of the full expression, so the callback read when the
// call began is the one used and stays held while it runs.
bool Device::disconnect() { return getSimCallback()->disconnect(); }
void Device::connected() { getSimCallback()->connected(); }
void Device::disconnected() { getSimCallback()->disconnected(); }
void Device::postMessage(DataRole role, const Variant& value) { getSimCallback()->postMessage(role, value); }
bool Device::hasActorVariant(const char* variant) const { return getSimCallback()->hasActorVariant(variant); }
// The out-pointers pass through unchanged; the callee stores nothing unless all of them are
// non-null.
void Device::getActorVariants(char*** names, char*** unitTypes, int* count) const {
    getSimCallback()->getActorVariants(names, unitTypes, count);
}
int Device::getActorVariantGlobalUseCount(const char* variant) const {
    return getSimCallback()->getActorVariantGlobalUseCount(variant);
}
bool Device::hasInput(const char* name) const { return getSimCallback()->hasInput(name); }
void Device::getInputs(char*** names, int* count) const { getSimCallback()->getInputs(names, count); }
bool Device::hasOutput(const char* name) const { return getSimCallback()->hasOutput(name); }
void Device::getOutputs(char*** names, int* count) const { getSimCallback()->getOutputs(names, count); }

// Only passes its arguments to Device.
DummyDevice::DummyDevice(DeviceDelegate& delegate, Device* parent) : Device(delegate, parent) {}
DummyDevice::~DummyDevice() = default;
void DummyDevice::open() {}
void DummyDevice::close() {}
void DummyDevice::start() {}
void DummyDevice::stop() {}
void DummyDevice::read() {}
void DummyDevice::write() {}

} // namespace simulation
} // namespace plugin
