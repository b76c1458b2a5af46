/*
 * Gives a device widget its access to the device. The constructor attaches the widget to a
 * DeviceDelegate and the destructor detaches it, so delegate events reach it only while it lives.
 * Value access goes through dataCallback, which prefers the editor's callback and otherwise uses
 * the run side's. Connecting and disconnecting use only the run side, the editing operations use
 * only the editor, and the unit-variant queries try the editor first. With no callback to ask, the
 * operations return false, zero or an empty Variant, or do nothing.
 */
#include <plugin/gui/DeviceCallback.h>
#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/DeviceInterface.h>

#include <plugin/simulation/DeviceCallback.h>

#include "DataForwarding.h"

namespace plugin {
namespace gui {

// delegate_ is a reference, so the delegate must outlive this interface; the destructor calls
// detach on it.
DeviceInterface::DeviceInterface(DeviceDelegate& delegate) : delegate_(delegate) { delegate_.attach(this); }

DeviceInterface::~DeviceInterface() { delegate_.detach(this); }

::plugin::simulation::DataCallback* DeviceInterface::dataCallback() const {
    // Both callbacks convert to DataCallback*, and the editor's wins whenever it is set.
    if (DeviceCallback* gui = delegate_.getGuiCallback())
        return gui;
    return delegate_.getSimCallback();
}

// Defines the variable accessors and transaction operations as calls on dataCallback().
PLUGIN_GUI_DEFINE_DATA_FORWARDING(DeviceInterface)

void DeviceInterface::connected() {}
// The event handlers have empty bodies here.
void DeviceInterface::disconnected() {}
void DeviceInterface::on_messageReceived(::plugin::plugin::DataRole, const orvek::core::Variant&) {}
void DeviceInterface::update(const DeviceHistoryBundle&) {}

// False both when there is no run-side callback and when connect reports failure.
bool DeviceInterface::connectDevice() {
    auto* callback = delegate_.getSimCallback();
    return callback && callback->connect();
}

bool DeviceInterface::disconnectDevice() {
    auto* callback = delegate_.getSimCallback();
    return callback && callback->disconnect();
}

// The operations that only the editor can carry out.

bool DeviceInterface::isConnected() const {
    auto* gui = delegate_.getGuiCallback();
    return gui && gui->isConnected();
}

orvek::core::Variant DeviceInterface::simulationDirectExec(const orvek::core::Variant& command,
                                                           const orvek::core::Variant& argument) {
    auto* gui = delegate_.getGuiCallback();
    return gui ? gui->simulationDirectExec(command, argument) : orvek::core::Variant();
}

bool DeviceInterface::isExecutionRunning() const {
    auto* gui = delegate_.getGuiCallback();
    return gui && gui->isExecutionRunning();
}

bool DeviceInterface::addInput(const char* name, const char* type) {
    auto* gui = delegate_.getGuiCallback();
    return gui && gui->addInput(name, type);
}

bool DeviceInterface::addOutput(const char* name, const char* type) {
    auto* gui = delegate_.getGuiCallback();
    return gui && gui->addOutput(name, type);
}

void DeviceInterface::removeInput(const char* name) {
    if (auto* gui = delegate_.getGuiCallback())
        gui->removeInput(name);
}

void DeviceInterface::removeOutput(const char* name) {
    if (auto* gui = delegate_.getGuiCallback())
        gui->removeOutput(name);
}

bool DeviceInterface::addActorVariant(const char* name, const char* unitType, bool showDisplayName,
                                      bool allowRename, const char* actorName, const char* displayName) {
    auto* gui = delegate_.getGuiCallback();
    return gui && gui->addActorVariant(name, unitType, showDisplayName, allowRename, actorName, displayName);
}

void DeviceInterface::removeActorVariant(const char* name) {
    if (auto* gui = delegate_.getGuiCallback())
        gui->removeActorVariant(name);
}

void DeviceInterface::setActorVariantDisplayName(const char* name, const char* displayName, bool undoable) {
    if (auto* gui = delegate_.getGuiCallback())
        gui->setActorVariantDisplayName(name, displayName, undoable);
}

// The unit-variant queries: the run side knows the answers too.

bool DeviceInterface::hasActorVariant(const char* name) const {
    if (auto* gui = delegate_.getGuiCallback())
        return gui->hasActorVariant(name);
    auto* sim = delegate_.getSimCallback();
    return sim && sim->hasActorVariant(name);
}

// The out-parameters are filled by whichever callback answers. With neither, only count is set, to
// 0, and names and unitTypes are left untouched.
void DeviceInterface::getActorVariants(char*** names, char*** unitTypes, int* count) const {
    if (auto* gui = delegate_.getGuiCallback())
        gui->getActorVariants(names, unitTypes, count);
    else if (auto* sim = delegate_.getSimCallback())
        sim->getActorVariants(names, unitTypes, count);
    else if (count)
        *count = 0;
}

// 0 when neither side answers.
int DeviceInterface::getActorVariantGlobalUseCount(const char* name) const {
    if (auto* gui = delegate_.getGuiCallback())
        return gui->getActorVariantGlobalUseCount(name);
    auto* sim = delegate_.getSimCallback();
    return sim ? sim->getActorVariantGlobalUseCount(name) : 0;
}

} // namespace gui
} // namespace plugin
