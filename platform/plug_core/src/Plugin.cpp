/*
 * Gives the plug-in base classes their out-of-line destructors and their empty init and deinit, so
 * these are defined in this library.
 */
#include <plugin/plugin/Plugin.h>
#include <plugin/service/Service.h>

namespace plugin {
namespace plugin {

Plugin::~Plugin() = default;

// delete this runs the most-derived destructor through the virtual one; the object must have been
// created with new and must not be touched afterwards.
void Plugin::remove() { delete this; }

Interface::Interface(const PluginInfo& info) : info_(info) {}
Interface::~Interface() = default;
void Interface::init() const {}
void Interface::deinit() const {}

ConfigCallback::~ConfigCallback() = default;

ConfigurablePlugin::ConfigurablePlugin(ConfigCallback* callback) : callback_(callback) {}
ConfigurablePlugin::~ConfigurablePlugin() = default;

} // namespace plugin

namespace service {
Service::~Service() = default;
} // namespace service
} // namespace plugin
