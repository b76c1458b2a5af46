/*
 * Defines the debugger interface's default, which serves no type id.
 */
#include <plugin/debug/Interface.h>

namespace plugin {
namespace debug {

Interface::Interface(const ::plugin::plugin::PluginInfo& info) : ::plugin::plugin::Interface(info) {}

Interface::~Interface() = default;

// A library overrides this; the default creates nothing.
Debugger* Interface::loadDebugger(const char*, ::plugin::plugin::ConfigCallback*, unsigned int) const {
    return nullptr;
}

} // namespace debug
} // namespace plugin
