#pragma once

#include <plugin/plugin/Plugin.h>
#include <plugin/plugin/PluginInfo.h>

#include <cstdint>
#include <type_traits>

namespace plugin {
namespace gui {

class DeviceDelegate;
class DeviceWidget;
class UnitDelegate;
class UnitWidget;

/// The object an editor-side plug-in library hands to the editor through its entry symbol.
///
/// A unit library overrides loadUnitWidget, a device library loadDeviceWidget. Each compares the
/// type id and the kind ("dialog"; "schematic" for units, "toolbar" for devices) with what it
/// serves and answers null for anything else. For a served pair it returns, with the probe flag
/// set, the marker probeMarker() and builds nothing (the editor only asks whether there is such
/// a widget and must not use the marker), otherwise a new widget on the delegate, which the
/// caller owns.
class Interface : public ::plugin::plugin::Interface {
public:
    explicit Interface(const ::plugin::plugin::PluginInfo& info);
    Interface(const Interface&) = default;
    Interface(Interface&&) = default;
    Interface& operator=(const Interface&) = default;
    Interface& operator=(Interface&&) = default;
    ~Interface() override;

    /// Null for every id.
    virtual UnitWidget* loadUnitWidget(const char* typeId, const char* kind, UnitDelegate& delegate,
                                       bool probe) const;
    /// Null for every id.
    virtual DeviceWidget* loadDeviceWidget(const char* typeId, const char* kind, DeviceDelegate& delegate,
                                           bool probe) const;
};

/// The answer of a load with the probe flag set for a served type id and kind: the non-null
/// value 1, which is no widget.
template <class Widget>
Widget* probeMarker() {
    return reinterpret_cast<Widget*>(std::uintptr_t{1});
}

/// The type of the entry function every editor-side plug-in library exports under the name
/// interfaceEntrySymbol. It stores the address of the library's static interface object in its
/// out-pointer; the editor never frees that object.
using InterfaceEntry = void (*)(Interface** interface);

/// The name of the entry function of an editor-side plug-in library.
inline constexpr const char* interfaceEntrySymbol = "pluginGuiInterface";

} // namespace gui
} // namespace plugin

/// The entry function of an editor-side plug-in library; each library defines it once, with
/// PLUGIN_GUI_INTERFACE.
extern "C" __attribute__((visibility("default"))) void pluginGuiInterface(::plugin::gui::Interface** interface);

static_assert(std::is_same_v<decltype(&pluginGuiInterface), ::plugin::gui::InterfaceEntry>,
              "the entry function must have the entry type");

/// Defines the entry function of an editor-side plug-in library whose interface class is
/// InterfaceClass (a default-constructible subclass of plugin::gui::Interface). The object is a
/// function-local static, made once, thread-safely, on the first call. Use it once, at namespace
/// scope of one source file of the library.
#define PLUGIN_GUI_INTERFACE(InterfaceClass)                                                                  \
    extern "C" __attribute__((visibility("default"))) void pluginGuiInterface(::plugin::gui::Interface** interface) { \
        static InterfaceClass instance;                                                                       \
        if (interface)                                                                                        \
            *interface = &instance;                                                                           \
    }
