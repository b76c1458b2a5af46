#pragma once

// The editor-side frame of a unit plug-in library: the interface object that the library's entry symbol hands
// out, with the plug-in's description and a table of the type ids and widget kinds it serves.
//
//     struct PluginGuiInterface : unitframe::WidgetPlugin {
//         PluginGuiInterface()
//             : WidgetPlugin("Slider", {{"Orvek GmbH Slider", "dialog", unitframe::makeWidget<Dialog>},
//                                       {"Orvek GmbH Slider", "schematic", unitframe::makeWidget<Schematic>}}) {}
//     };
//     PLUGIN_GUI_INTERFACE(PluginGuiInterface)
//
// Widgets write a new orvek::core::Variant made from a plain value, which takes a fresh stamp, so every written
// value counts as new; they read typed values with Variant::value<T>() (the held value when its type is exactly
// T, else T's default: an empty vector, the zero vector).

#include <plugin/gui/Interface.h>
#include <plugin/gui/UnitDelegate.h>
#include <plugin/gui/UnitWidget.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace unitframe {

/// Builds a widget on the delegate.
using WidgetFactory = plugin::gui::UnitWidget* (*)(plugin::gui::UnitDelegate& delegate);

/// The factory of WidgetClass, a widget constructed from the delegate alone.
template <class WidgetClass>
plugin::gui::UnitWidget* makeWidget(plugin::gui::UnitDelegate& delegate) {
    return new WidgetClass(delegate);
}

/// One served pair of unit type id and widget kind, with the factory of its widget (texts that outlive the
/// plug-in: literals).
struct ServedWidget {
    const char* typeId;
    const char* kind;
    WidgetFactory make;
};

/// The interface object of an editor-side unit plug-in: announces vendor "Orvek GmbH", the plug-in's name,
/// description "not specified" and the four numbers -1. loadUnitWidget compares type id and kind with the served
/// pairs in table order, exactly and case-sensitively; for the first match it answers the probe marker when the
/// probe flag is set (building nothing), otherwise a new widget on the delegate, which the caller owns. Any other
/// pair (an empty or null text among them) gives null. loadDeviceWidget keeps the base's null.
class WidgetPlugin : public plugin::gui::Interface {
public:
    /// The name must outlive the object (a literal does).
    WidgetPlugin(const char* pluginName, std::initializer_list<ServedWidget> widgets)
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", pluginName, "not specified", -1, -1, -1, -1)),
          widgets_(widgets) {}

    plugin::gui::UnitWidget* loadUnitWidget(const char* typeId, const char* kind, plugin::gui::UnitDelegate& delegate,
                                            bool probe) const override {
        if (!typeId || !kind)
            return nullptr;
        for (const ServedWidget& widget : widgets_) {
            if (std::strcmp(typeId, widget.typeId) != 0 || std::strcmp(kind, widget.kind) != 0)
                continue;
            if (probe)
                return plugin::gui::probeMarker<plugin::gui::UnitWidget>();
            return widget.make(delegate);
        }
        return nullptr;
    }

private:
    std::vector<ServedWidget> widgets_;
};

} // namespace unitframe
