// The editor-side library of the multiplexer and the demultiplexer: their dialogs choose how many of their
// selectable inputs (outputs) they use.

#include <plugin/gui/VariableInputDialog.h>
#include <plugin/gui/VariableOutputDialog.h>

#include <unitframe/WidgetPlugin.h>

namespace {

plugin::gui::UnitWidget* multiplexerDialog(plugin::gui::UnitDelegate& delegate) {
    const QStringList inputs{"i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9"};
    return new plugin::gui::VariableInputDialog(delegate, inputs, 2);
}

plugin::gui::UnitWidget* demultiplexerDialog(plugin::gui::UnitDelegate& delegate) {
    const QStringList outputs{"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"};
    return new plugin::gui::VariableOutputDialog(delegate, outputs, 2);
}

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Mux/Demux", {{"Orvek GmbH Multiplexer", "dialog", multiplexerDialog},
                                     {"Orvek GmbH Demultiplexer", "dialog", demultiplexerDialog}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
