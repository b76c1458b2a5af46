// The editor-side library of the path composer unit: its dialog chooses how many way points it composes, at least
// two.

#include <plugin/gui/VariableInputDialog.h>

#include <unitframe/WidgetPlugin.h>

namespace {

plugin::gui::UnitWidget* composerDialog(plugin::gui::UnitDelegate& delegate) {
    QStringList wayPoints;
    for (int i = 0; i < 20; ++i)
        wayPoints << QStringLiteral("p") + QString::number(i);
    return new plugin::gui::VariableInputDialog(delegate, wayPoints, 2);
}

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface() : WidgetPlugin("Path Composer", {{"Orvek GmbH Path Composer", "dialog", composerDialog}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
