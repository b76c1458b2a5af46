// The editor-side library of the 2-D vector units: the addition's and the subtraction's dialogs choose how many
// summands (subtrahends) they use.

#include <plugin/gui/VariableInputDialog.h>

#include <unitframe/WidgetPlugin.h>

#include <QLabel>

namespace {

/// The subtraction's dialog, whose count is the number of subtrahends.
class SubtractionDialog : public plugin::gui::VariableInputDialog {
    Q_OBJECT

public:
    using VariableInputDialog::VariableInputDialog;

    void translate() override { countLabel()->setText(trans(QStringLiteral("Number of subtrahends")) + QLatin1Char(':')); }
};

plugin::gui::UnitWidget* additionDialog(plugin::gui::UnitDelegate& delegate) {
    const QStringList summands{"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10"};
    return new plugin::gui::VariableInputDialog(delegate, summands, 2);
}

plugin::gui::UnitWidget* subtractionDialog(plugin::gui::UnitDelegate& delegate) {
    const QStringList subtrahends{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    return new SubtractionDialog(delegate, subtrahends, 1);
}

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Vector2f Basic Operations",
                       {{"Orvek GmbH Vector2f Addition", "dialog", additionDialog},
                        {"Orvek GmbH Vector2f Subtraction", "dialog", subtractionDialog}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)

#include "Plugin.moc"
