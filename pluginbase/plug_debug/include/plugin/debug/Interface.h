#pragma once

#include <plugin/plugin/Plugin.h>
#include <plugin/plugin/PluginInfo.h>

namespace plugin {
namespace debug {

class Debugger;

/// The object a debugger plug-in library hands out. A debugger library overrides loadDebugger
/// to create its debugger for a type id it serves; the caller owns the result.
class Interface : public ::plugin::plugin::Interface {
public:
    explicit Interface(const ::plugin::plugin::PluginInfo& info);
    Interface(const Interface&) = default;
    Interface(Interface&&) = default;
    Interface& operator=(const Interface&) = default;
    Interface& operator=(Interface&&) = default;
    ~Interface() override;

    /// Null for every id.
    virtual Debugger* loadDebugger(const char* typeId, ::plugin::plugin::ConfigCallback* callback,
                                   unsigned int stackSize) const;
};

} // namespace debug
} // namespace plugin
