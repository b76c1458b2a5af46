// The editor-side library of the logic gates: each gate's dialog chooses how many of its inputs it uses.

#include <plugin/gui/VariableInputDialog.h>

#include <unitframe/WidgetPlugin.h>

namespace {

// The input names "1" to "8" are the same names the run-side gate looks for among its shown ports.
// The dialog lets the user choose how many of them the gate uses.
plugin::gui::UnitWidget* gateDialog(plugin::gui::UnitDelegate& delegate) {
    const QStringList inputs{"1", "2", "3", "4", "5", "6", "7", "8"};
    return new plugin::gui::VariableInputDialog(delegate, inputs, 2);
}

// All six gates, the bool gates and the ones over numbers, share this single dialog factory.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("LogicalOps", {{"Orvek GmbH Logic AND", "dialog", gateDialog},
                                      {"Orvek GmbH Logic AND FL", "dialog", gateDialog},
                                      {"Orvek GmbH Logic NAND", "dialog", gateDialog},
                                      {"Orvek GmbH Logic NAND FL", "dialog", gateDialog},
                                      {"Orvek GmbH Logic OR", "dialog", gateDialog},
                                      {"Orvek GmbH Logic NOR", "dialog", gateDialog}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
