/*
 * Fills the Add menu with device types and tags each action with the type's numeric id.
 * Buttons::on_addMenu_triggered maps that id back to a type, and on_deviceTypeRemoved uses it to
 * find actions. The whole list is rebuilt on each opening, from the engine's registry and the
 * current instance's hidden sub-devices. Between openings, the added and removed slots only patch
 * the menu's existing actions.
 */
#include <editor/componentlibrary/AddMenu.h>

#include <editor/componentlibrary/Buttons.h>
#include <editor/device/DeviceTypeRegistry.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceTypeRegistry.h>

#include <vector>

namespace wirebench {
namespace componentlibrary {

using lumgen::device::model::DeviceTypePtr;

AddMenu::AddMenu(Buttons* buttons) : QMenu(buttons), buttons_(buttons) {}

AddMenu::~AddMenu() = default;

void AddMenu::addTypeAction(const lumgen::device::model::DeviceType& type) {
    const auto& registry = device::DeviceTypeRegistry::singleton();
    const QString name = registry.deviceTypeDisplayName(type.getId());
    if (name.isEmpty())
        return;
    QAction* action = addAction(registry.icon(type.getId()), name);
    // The id is stored as an unsigned so that it compares equal with the QVariant built in
    // on_deviceTypeRemoved.
    action->setData(static_cast<unsigned>(type.getId().value()));
}

void AddMenu::on_aboutToShow() {
    clear();
    const auto& types = lumgen::device::model::DeviceTypeRegistry::singleton();
    for (auto entry = types.getByIdBegin(); entry != types.getByIdEnd(); ++entry) {
        const DeviceTypePtr& type = types.valueFromIterator(entry);
        if (type && type->isTopLevel())
            addTypeAction(*type);
    }
    const lumgen::device::model::DeviceInstance* instance = buttons_->currentDeviceInstance();
    if (!instance)
        return;
    std::vector<DeviceTypePtr> hidden;
    // Only direct sub-devices are scanned. Ones without a device type are skipped, because
    // addTypeAction needs a type.
    for (const auto& entry : instance->subdevices())
        if (entry.second->hidden() && entry.second->deviceType())
            hidden.push_back(entry.second->deviceType());
    if (hidden.empty())
        return;
    addSeparator();
    for (const DeviceTypePtr& type : hidden)
        addTypeAction(*type);
}

void AddMenu::on_deviceTypeAdded(DeviceTypePtr type) {
    if (type && type->isTopLevel())
        addTypeAction(*type);
}

void AddMenu::on_deviceTypeRemoved(DeviceTypePtr type) {
    if (!type || !type->isTopLevel())
        return;
    const QVariant id = static_cast<unsigned>(type->getId().value());
    // actions() returns a list by value, so actions can be removed and deleted during the loop.
    // Every action carrying the id goes, including a match in the hidden section.
    for (QAction* action : actions())
        if (action->data() == id) {
            removeAction(action);
            delete action;
        }
}

} // namespace componentlibrary
} // namespace wirebench
