// The editor-side library of the basic minimum and maximum: their dialogs choose how many inputs they compare.

#include <plugin/gui/VariableInputDialog.h>

#include <unitframe/WidgetPlugin.h>

namespace {

plugin::gui::UnitWidget* extremumDialog(plugin::gui::UnitDelegate& delegate) {
    const QStringList inputs{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    return new plugin::gui::VariableInputDialog(delegate, inputs, 2);
}

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Basic Minimum Maximum", {{"Orvek GmbH Basic Minimum", "dialog", extremumDialog},
                                                 {"Orvek GmbH Basic Maximum", "dialog", extremumDialog}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
