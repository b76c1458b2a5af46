// The editor-side library of the basic addition: its dialog chooses how many summands it adds.

#include <plugin/gui/VariableInputDialog.h>

#include <unitframe/WidgetPlugin.h>

namespace {

plugin::gui::UnitWidget* additionDialog(plugin::gui::UnitDelegate& delegate) {
    const QStringList summands{"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10"};
    return new plugin::gui::VariableInputDialog(delegate, summands, 2);
}

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Basic Addition", {{"Orvek GmbH Basic Addition", "dialog", additionDialog}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
