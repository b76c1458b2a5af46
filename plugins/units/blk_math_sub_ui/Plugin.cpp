// The editor-side library of the basic subtraction: its dialog chooses how many subtrahends it uses.

#include <plugin/gui/VariableInputDialog.h>

#include <unitframe/WidgetPlugin.h>

#include <QLabel>

namespace {

/// The subtraction's dialog, whose count is the number of subtrahends.
class Dialog : public plugin::gui::VariableInputDialog {
    Q_OBJECT

public:
    using VariableInputDialog::VariableInputDialog;

    void translate() override { countLabel()->setText(trans(QStringLiteral("Number of subtrahends")) + QLatin1Char(':')); }
};

plugin::gui::UnitWidget* subtractionDialog(plugin::gui::UnitDelegate& delegate) {
    const QStringList subtrahends{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    return new Dialog(delegate, subtrahends, 1);
}

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Basic Subtraction", {{"Orvek GmbH Basic Subtraction", "dialog", subtractionDialog}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)

#include "Plugin.moc"
