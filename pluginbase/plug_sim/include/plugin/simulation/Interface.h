#pragma once

#include <plugin/plugin/Plugin.h>
#include <plugin/plugin/PluginInfo.h>

#include <type_traits>

namespace plugin {
namespace simulation {

class Device;
class DeviceDelegate;
class Unit;
class UnitDelegate;

/// The object a run-side plug-in library hands to the engine through its entry symbol.
///
/// A unit library overrides loadUnit, a device library loadDevice: each compares the type id
/// with the ids it serves and returns a new object built on the given delegate, or null for an
/// id it does not serve. The caller owns what is returned and disposes of it with remove().
class Interface : public ::plugin::plugin::Interface {
public:
    explicit Interface(const ::plugin::plugin::PluginInfo& info);
    Interface(const Interface&) = default;
    Interface(Interface&&) = default;
    Interface& operator=(const Interface&) = default;
    Interface& operator=(Interface&&) = default;
    ~Interface() override;

    /// Null for every id.
    virtual Unit* loadUnit(const char* typeId, UnitDelegate& delegate) const;
    /// Null for every id.
    virtual Device* loadDevice(const char* typeId, DeviceDelegate& delegate, Device* parent) const;
};

/// The type of the entry function every run-side plug-in library exports under the name
/// interfaceEntrySymbol. It stores the address of the library's static interface object in its
/// out-pointer; the engine never frees that object.
using InterfaceEntry = void (*)(Interface** interface);

/// The name of the entry function of a run-side plug-in library.
inline constexpr const char* interfaceEntrySymbol = "pluginSimulationInterface";

} // namespace simulation
} // namespace plugin

/// The entry function of a run-side plug-in library; each library defines it once, with
/// PLUGIN_SIMULATION_INTERFACE.
extern "C" __attribute__((visibility("default"))) void
pluginSimulationInterface(::plugin::simulation::Interface** interface);

static_assert(std::is_same_v<decltype(&pluginSimulationInterface), ::plugin::simulation::InterfaceEntry>,
              "the entry function must have the entry type");

/// Defines the entry function of a plug-in library whose interface class is InterfaceClass (a
/// default-constructible subclass of plugin::simulation::Interface). The object is a
/// function-local static, made once, thread-safely, on the first call. Use it once, at namespace
/// scope of one source file of the library:
///
///     class MyInterface : public plugin::simulation::Interface { ... };
///     PLUGIN_SIMULATION_INTERFACE(MyInterface)
#define PLUGIN_SIMULATION_INTERFACE(InterfaceClass)                                          \
    extern "C" __attribute__((visibility("default"))) void pluginSimulationInterface(       \
        ::plugin::simulation::Interface** interface) {                                      \
        static InterfaceClass instance;                                                      \
        if (interface)                                                                       \
            *interface = &instance;                                                          \
    }
