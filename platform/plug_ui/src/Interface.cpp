/*
 * Extends the plugin interface with unit and device widget factories, both of which return null
 * here for every name and delegate.
 */
#include <plugin/gui/Interface.h>

namespace plugin {
namespace gui {

Interface::Interface(const ::plugin::plugin::PluginInfo& info) : ::plugin::plugin::Interface(info) {}

Interface::~Interface() = default;

UnitWidget* Interface::loadUnitWidget(const char*, const char*, UnitDelegate&, bool) const { return nullptr; }

DeviceWidget* Interface::loadDeviceWidget(const char*, const char*, DeviceDelegate&, bool) const { return nullptr; }

} // namespace gui
} // namespace plugin
