// The editor-side library of the value writer unit: its dialog.

#include "ValueWriter.h"

#include <unitframe/WidgetPlugin.h>

#include <plugin/gui/HistoryBundle.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace valuewriter {

ValueWriter::ValueWriter(plugin::gui::UnitDelegate& delegate)
    : ValueFileDialog(delegate, Purpose::Write), appendLabel_(new QLabel(this)), append_(new QCheckBox(this)) {
    append_->setObjectName(QStringLiteral("append"));
    // Row 1 puts the switch between the file row and the step row, the order the dialog test
    // expects.
    form()->insertRow(1, appendLabel_, append_);
    append_->setChecked(readInput("append").toBool());
    // "append" is passed to finish next to the inputs the base dialog handles itself.
    finish({"append"});
}

ValueWriter::~ValueWriter() = default;

void ValueWriter::translate() {
    ValueFileDialog::translate();
    appendLabel_->setText(trans(QStringLiteral("Append")) + ':');
}

void ValueWriter::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("append")) {
        // The blocker keeps setChecked from emitting stateChanged, so a refresh from the history
        // does not write the input back to the host.
        const QSignalBlocker blocker(append_);
        append_->setChecked(history->last().toBool());
    }
    ValueFileDialog::update(bundle);
}

void ValueWriter::setEditable(bool editable) {
    ValueFileDialog::setEditable(editable);
    // The switch is locked together with the base dialog's fields.
    append_->setEnabled(editable);
}

void ValueWriter::on_append_stateChanged(int state) {
    // Only a full check counts as true; any other state writes false.
    writeInput("append", orvek::core::Variant(state == Qt::Checked));
}

} // namespace valuewriter

namespace {

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Value Writer",
                       {{"Orvek GmbH Value Writer", "dialog", unitframe::makeWidget<valuewriter::ValueWriter>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
