/*
 * Base of a run-side plug-in's interface: hands the plug-in info to the generic base, and both
 * loaders return null whatever id they are given.
 */
#include <plugin/simulation/Interface.h>

namespace plugin {
namespace simulation {

Interface::Interface(const ::plugin::plugin::PluginInfo& info) : ::plugin::plugin::Interface(info) {}

Interface::~Interface() = default;

Unit* Interface::loadUnit(const char*, UnitDelegate&) const { return nullptr; }

Device* Interface::loadDevice(const char*, DeviceDelegate&, Device*) const { return nullptr; }

} // namespace simulation
} // namespace plugin
