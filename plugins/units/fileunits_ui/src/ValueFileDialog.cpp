/*
 * Builds the file and step rows of the value units' dialogs and keeps them in line with the unit.
 * Edits in the field write the input "file" at once, update shows the input's last value in the
 * field with signals blocked so that showing it writes nothing back, and the last "running" value
 * locks the file row through setEditable. A subclass must call finish after adding its rows: it
 * registers the histories update reads and connects the on_ slots through the object names set
 * here.
 */
#include <fileunits_ui/ValueFileDialog.h>

#include <fileunits_ui/FileRow.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/qt/FileDialog.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace fileunitsui {

using orvek::core::Variant;

ValueFileDialog::ValueFileDialog(plugin::gui::UnitDelegate& delegate, Purpose purpose)
    : UnitDialog(delegate), purpose_(purpose), form_(new QFormLayout(this)), fileLabel_(new QLabel(this)),
      file_(new QLineEdit(this)), fileButton_(iconButton(this, QStyle::SP_DirOpenIcon, QStringLiteral("fileButton"))),
      stepLabel_(new QLabel(this)), step_(new QLCDNumber(this)) {
    file_->setObjectName(QStringLiteral("file"));
    step_->setObjectName(QStringLiteral("step"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(fileButton_);
    // The step row is second, so a subclass inserting at form row 1 lands between file and step.
    form_->addRow(fileLabel_, fileRow);
    form_->addRow(stepLabel_, step_);
    addPathCompleter(file_, true);
    // Filled before finish connects on_file_textChanged, so building the dialog writes nothing.
    file_->setText(QString::fromStdString(readInput("file").toString()));
}

ValueFileDialog::~ValueFileDialog() = default;

void ValueFileDialog::finish(std::initializer_list<const char*> furtherInputs) {
    getDelegate().registerInput("file", 1);
    for (const char* input : furtherInputs)
        getDelegate().registerInput(input, 1);
    getDelegate().registerStateVariable("step", 1);
    getDelegate().registerStateVariable("running", 1);
    QMetaObject::connectSlotsByName(this);
}

void ValueFileDialog::setEditable(bool editable) {
    file_->setEnabled(editable);
    fileButton_->setEnabled(editable);
}

void ValueFileDialog::translate() {
    fileLabel_->setText(trans(QStringLiteral("File")) + ':');
    stepLabel_->setText(trans(QStringLiteral("Step")) + ':');
}

void ValueFileDialog::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("file")) {
        // Without the blocker, textChanged would write the shown value straight back to the input.
        const QSignalBlocker blocker(file_);
        file_->setText(QString::fromStdString(history->last().toString()));
    }
    if (const auto history = bundle.getStateVariableHistory("step"))
        step_->display(history->last().toInt());
    if (const auto history = bundle.getStateVariableHistory("running"))
        setEditable(!history->last().toBool());
}

void ValueFileDialog::on_file_textChanged(const QString& text) {
    writeInput("file", Variant(text.toUtf8().toStdString()));
}

void ValueFileDialog::on_fileButton_clicked() {
    const QString start = file_->text().isEmpty() ? homeFolder() : resolved(file_->text());
    const QString chosen =
        purpose_ == Purpose::Write
            ? orvek::qt::getSaveFileName(this, trans(QStringLiteral("Choose file to store data")), start, QString())
            : orvek::qt::getOpenFileName(this, trans(QStringLiteral("Choose file to read data")), start, QString());
    if (!chosen.isEmpty())
        writeInput("file", Variant(chosen.toUtf8().toStdString()));
}

} // namespace fileunitsui
