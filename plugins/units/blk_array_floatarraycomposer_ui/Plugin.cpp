// The editor-side library of the float-array composer: its dialog chooses how many elements it composes.

#include <plugin/gui/VariableInputDialog.h>

#include <unitframe/WidgetPlugin.h>

namespace {

plugin::gui::UnitWidget* composerDialog(plugin::gui::UnitDelegate& delegate) {
    const QStringList elements{"i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i10"};
    return new plugin::gui::VariableInputDialog(delegate, elements, 2);
}

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Float Array Composer", {{"Orvek GmbH Float Array Composer", "dialog", composerDialog}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
