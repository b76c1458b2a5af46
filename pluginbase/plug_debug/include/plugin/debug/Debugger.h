#pragma once

#include <plugin/debug/Debugging.h>
#include <plugin/plugin/Plugin.h>

namespace plugin {
namespace debug {

class DebuggerWidget;

/// A debugger plug-in object, configured through its host's callback.
class Debugger : public ::plugin::plugin::ConfigurablePlugin, public Debugging {
public:
    Debugger(::plugin::plugin::ConfigCallback* callback, unsigned int stackSize);
    Debugger(const Debugger&) = default;
    Debugger& operator=(const Debugger&) = default;
    ~Debugger() override;

    /// The debugger's widget; null for a debugger without one.
    virtual DebuggerWidget* getWidget();

    unsigned int getStackSize() const { return stackSize_; }
    void setStackSize(unsigned int stackSize) { stackSize_ = stackSize; }

private:
    unsigned int stackSize_;
};

} // namespace debug
} // namespace plugin
