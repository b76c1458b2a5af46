#pragma once

#include <plugin/plugin/PluginInfo.h>

namespace plugin {
namespace plugin {

/// Role numbers of messages a run-side device posts to its editor-side plug-in. The numbers
/// 1 to 9 are sent by the device base class when the device's unit variants or dynamic inputs
/// and outputs change; every other number is the plug-in's own choice.
enum DataRole : int {
    ActorVariantAdded = 1,
    ActorVariantRemoved = 2,
    ActorVariantDisplayNameChanged = 3,
    InputAdded = 4,
    InputRemoved = 5,
    InputRenamed = 6,
    OutputAdded = 7,
    OutputRemoved = 8,
    OutputRenamed = 9
};

/// Base of every object a plug-in library creates for its host (units, devices, widgets).
/// The host never deletes such an object itself: it calls remove(), so the object is destroyed
/// by the code of the library that made it.
class Plugin {
public:
    Plugin() = default;
    Plugin(const Plugin&) = default;
    Plugin& operator=(const Plugin&) = default;
    virtual ~Plugin();

    /// Destroys the object; it must not be used afterwards.
    void remove();
};

/// Base of the interface object a plug-in library hands out through its entry symbol.
class Interface {
public:
    explicit Interface(const PluginInfo& info);
    Interface(const Interface&) = default;
    Interface(Interface&&) = default;
    Interface& operator=(const Interface&) = default;
    Interface& operator=(Interface&&) = default;
    virtual ~Interface();

    /// Called once by the host right after it obtained the interface.
    virtual void init() const;
    /// Called when the owner of the loaded plug-in goes.
    virtual void deinit() const;

    const PluginInfo& getPluginInfo() const { return info_; }

private:
    PluginInfo info_;
};

/// What a configurable plug-in asks of its host.
class ConfigCallback {
public:
    virtual ~ConfigCallback();
};

/// A plug-in object that is configured through a callback of its host.
class ConfigurablePlugin : public Plugin {
public:
    explicit ConfigurablePlugin(ConfigCallback* callback);
    ConfigurablePlugin(const ConfigurablePlugin&) = default;
    ConfigurablePlugin& operator=(const ConfigurablePlugin&) = default;
    ~ConfigurablePlugin() override;

    ConfigCallback* getConfigCallback() const { return callback_; }

protected:
    void setConfigCallback(ConfigCallback* callback) { callback_ = callback; }

private:
    ConfigCallback* callback_;
};

} // namespace plugin
} // namespace plugin
