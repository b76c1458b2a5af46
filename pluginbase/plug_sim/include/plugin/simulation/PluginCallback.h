#pragma once

#include <plugin/simulation/DataCallback.h>

namespace plugin {
namespace simulation {

/// What every run-side plug-in object may ask of the engine beyond its values: history depths
/// for whoever displays the values, and the directory of its type description.
///
/// Slot order is part of the binary contract (see DataCallback): these follow DataCallback's.
class PluginCallback : public DataCallback {
public:
    PluginCallback() = default;
    PluginCallback(const PluginCallback&) = default;
    PluginCallback(PluginCallback&&) = default;
    PluginCallback& operator=(const PluginCallback&) = default;
    PluginCallback& operator=(PluginCallback&&) = default;
    ~PluginCallback() override;

    /// Asks that the history of the named variable keep at least `depth` values.
    virtual void registerInputBufferSize(const char* name, unsigned int depth) = 0;
    virtual void registerOutputBufferSize(const char* name, unsigned int depth) = 0;
    virtual void registerStateVariableBufferSize(const char* name, unsigned int depth) = 0;
    virtual void registerConfigVariableBufferSize(const char* name, unsigned int depth) = 0;
    /// Withdraws one earlier request of that depth.
    virtual void deregisterInputBufferSize(const char* name, unsigned int depth) = 0;
    virtual void deregisterOutputBufferSize(const char* name, unsigned int depth) = 0;
    virtual void deregisterStateVariableBufferSize(const char* name, unsigned int depth) = 0;
    virtual void deregisterConfigVariableBufferSize(const char* name, unsigned int depth) = 0;

    /// The directory of the type description that declared the plug-in. The string belongs to
    /// the callee and stays valid until the next call on the same callee.
    virtual const char* basePath() const = 0;
};

} // namespace simulation
} // namespace plugin
