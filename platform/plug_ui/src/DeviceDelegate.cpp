/*
 * Joins the run-side device delegate with the editor side. It holds the editor callback and acts
 * as its own run side for the depth table. It passes device events on to every attached
 * DeviceInterface. Switching to a different run-side callback replays all registered depths to it.
 */
#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/DeviceInterface.h>
#include <plugin/gui/PluginWidget.h>

#include <plugin/simulation/DeviceCallback.h>

namespace plugin {
namespace gui {

DeviceDelegate::DeviceDelegate(::plugin::simulation::DeviceCallback* simCallback, DeviceCallback* guiCallback)
    : ::plugin::simulation::DeviceDelegate(simCallback), guiCallback_(guiCallback) {
    // Its own run-side base serves as the run side, so depth registrations reach the callback
    // given here.
    setRunSide(this);
}

DeviceDelegate::~DeviceDelegate() = default;

void DeviceDelegate::flush() { deliver<DeviceInterface>(bundle_); }

void DeviceDelegate::setSimCallback(::plugin::simulation::DeviceCallback* callback) {
    // Setting the same callback again returns early, so it is not sent every depth request a
    // second time.
    if (callback == getSimCallback())
        return;
    ::plugin::simulation::DeviceDelegate::setSimCallback(callback);
    registerAllWith(callback);
}

// Null when nothing is attached; the cast holds because attach here takes only DeviceInterface
// pointers.
DeviceInterface* DeviceDelegate::getInterface() const { return static_cast<DeviceInterface*>(firstInterface()); }

void DeviceDelegate::connected() {
    for (DeviceInterface* receiver : interfaces())
        receiver->connected();
}

void DeviceDelegate::disconnected() {
    for (DeviceInterface* receiver : interfaces())
        receiver->disconnected();
}

void DeviceDelegate::messageReceived(::plugin::plugin::DataRole role, const orvek::core::Variant& value) {
    for (DeviceInterface* receiver : interfaces())
        receiver->on_messageReceived(role, value);
}

void DeviceDelegate::translate() {
    // The widgets served are device widgets: the interface and the widget part are two bases of
    // one object.
    for (DeviceInterface* receiver : interfaces())
        if (auto* widget = dynamic_cast<PluginWidget*>(receiver))
            widget->translate();
}

void DeviceDelegate::attach(DeviceInterface* interface) { attachInterface(interface); }
void DeviceDelegate::detach(DeviceInterface* interface) { detachInterface(interface); }

// Built from a copy of the attached list, so an interface that detaches while an event is being
// handed out does not disturb the loop.
std::vector<DeviceInterface*> DeviceDelegate::interfaces() const {
    std::vector<DeviceInterface*> result;
    for (auto* interface : attachedInterfaces())
        result.push_back(static_cast<DeviceInterface*>(interface));
    return result;
}

} // namespace gui
} // namespace plugin
