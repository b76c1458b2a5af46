#pragma once

#include <lumutil/PluginInfo.h>
#include <lumutil/PluginLoader.h>
#include <lumutil/XmlString.h>

#include <exception>
#include <memory>

namespace util {

/// Destroy policy of util::Plugin: the holder disposes of the plug-in object with its remove().
struct Destroy {
    template <class Object>
    static void destroy(Object* object) {
        if (object)
            object->remove();
    }
};

/// Destroy policy of util::Plugin: the holder leaves the plug-in object alone (someone else owns it).
struct NoDestroy {
    template <class Object>
    static void destroy(Object*) {}
};

/// Holds a plug-in loaded from a library: the library handle, the plug-in's interface object, the
/// plug-in object made through it, and the plug-in id (the type id that the plug-in serves).
///
/// Construction finds the library that the description names for the kind and calls its entry
/// symbol, which takes one out-pointer and stores the plug-in's static interface object there;
/// the interface's init() is then called once. Nothing is loaded when the plug-in id is empty or
/// there is no description. The derived class then makes the plug-in object in its loadPlugin()
/// (called from its own constructor) and stores it with setPluginObject().
///
/// Teardown: the interface's deinit() (when there is an interface), then the plug-in object is
/// disposed of by the destroy policy (Destroy: its remove(); NoDestroy: nothing). The library stays
/// loaded. Interface needs init() and deinit() (const is fine); Object needs remove() for Destroy.
template <class Interface, class Object, class DestroyPolicy = Destroy>
class Plugin {
public:
    using InterfaceType = Interface;
    using ObjectType = Object;

    Plugin(const XmlString& pluginId, const PluginInfo* description, const XmlString& entrySymbol,
           const XmlString& kind)
        : pluginId_(pluginId) {
        if (!pluginId_.isEmpty() && description) {
            PluginLoader::singleton().loadInterface(entrySymbol, description->getPluginLibraryName(kind),
                                                    description, handle_, interface_);
            if (interface_)
                interface_->init();
        }
    }
    Plugin(const XmlString& pluginId, const std::shared_ptr<PluginInfo>& description, const XmlString& entrySymbol,
           const XmlString& kind)
        : Plugin(pluginId, description.get(), entrySymbol, kind) {}

    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    /// A plug-in that throws while it is unloaded is logged; the exception never leaves the
    /// destructor (which would end the program), and the object is still disposed of.
    virtual ~Plugin() {
        if (interface_)
            guardUnload("deinit", [this] { interface_->deinit(); });
        guardUnload("remove", [this] { destroyPlugin(); });
    }

    /// Makes the plug-in object through the interface and stores it with setPluginObject.
    virtual void loadPlugin() = 0;

    PluginLoader::Handle getLibraryHandle() const { return handle_; }
    Interface* getInterface() const { return interface_; }
    Object* getPluginObject() const { return plugin_; }
    const XmlString& getPluginId() const { return pluginId_; }

protected:
    /// Takes ownership of the plug-in object (per the destroy policy); a previous one is disposed of.
    void setPluginObject(Object* plugin) {
        if (plugin_ != plugin)
            destroyPlugin();
        plugin_ = plugin;
    }
    /// Disposes of the plug-in object per the destroy policy.
    void destroyPlugin() {
        Object* plugin = plugin_;
        plugin_ = nullptr;
        DestroyPolicy::destroy(plugin);
    }

private:
    template <class Step>
    void guardUnload(const char* step, Step&& run) noexcept {
        try {
            run();
        } catch (const std::exception& error) {
            PluginLoader::reportUnloadFailure(pluginId_, step, error.what());
        } catch (...) {
            PluginLoader::reportUnloadFailure(pluginId_, step, "unknown exception");
        }
    }

    PluginLoader::Handle handle_ = nullptr;
    Interface* interface_ = nullptr;
    Object* plugin_ = nullptr;
    XmlString pluginId_;
};

} // namespace util
