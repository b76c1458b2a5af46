// The editor-side library of the path decomposer unit: its dialog chooses how many way points it puts out, at least
// one.

#include <plugin/gui/VariableOutputDialog.h>

#include <unitframe/WidgetPlugin.h>

namespace {

plugin::gui::UnitWidget* decomposerDialog(plugin::gui::UnitDelegate& delegate) {
    QStringList wayPoints;
    for (int i = 0; i < 20; ++i)
        wayPoints << QStringLiteral("p") + QString::number(i);
    return new plugin::gui::VariableOutputDialog(delegate, wayPoints, 1);
}

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Path Decomposer", {{"Orvek GmbH Path Decomposer", "dialog", decomposerDialog}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
