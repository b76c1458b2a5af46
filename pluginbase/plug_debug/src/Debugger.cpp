/*
 * Defines the debugger service's destructor and the debugger's defaults.
 */
#include <plugin/debug/Debugger.h>

namespace plugin {
namespace debug {

// A pure destructor still needs a body, since every derived destructor calls it.
Debugging::~Debugging() = default;

Debugger::Debugger(::plugin::plugin::ConfigCallback* callback, unsigned int stackSize)
    : ConfigurablePlugin(callback), stackSize_(stackSize) {}

Debugger::~Debugger() = default;

DebuggerWidget* Debugger::getWidget() { return nullptr; }

} // namespace debug
} // namespace plugin
