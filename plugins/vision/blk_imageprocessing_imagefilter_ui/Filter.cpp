// The editor-side library of the image filter unit: its dialog.

#include "Filter.h"

#include <vision/ui/UnitDialogInterface.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace imageprocessing {

using orvek::core::Variant;

Filter::Filter(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    filterLabel_ = new QLabel(this);
    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("filter"));
    // The item data, not the row, is what is written to "filter"; findData maps a stored value
    // back to its row.
    filter_->addItem(QStringLiteral("Min"), 0);
    filter_->addItem(QStringLiteral("Max"), 1);
    filter_->addItem(QStringLiteral("Fixed threshold"), 2);
    maskLabel_ = new QLabel(this);
    mask_ = new QSpinBox(this);
    mask_->setObjectName(QStringLiteral("mask"));
    // The lower bound 3 is the smallest odd mask size; on_mask_valueChanged keeps every size the
    // user enters odd.
    mask_->setRange(3, 10000000);
    thresholdLabel_ = new QLabel(this);
    param1_ = new QSpinBox(this);
    param1_->setObjectName(QStringLiteral("param1"));
    param1_->setRange(0, 255);
    imageView_ = new orvek::qt::gui::widgets::ImageView(this);
    imageView_->setObjectName(QStringLiteral("imageView"));
    imageView_->setColorConversionEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(filterLabel_, filter_);
    form->addRow(maskLabel_, mask_);
    form->addRow(thresholdLabel_, param1_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(imageView_, 1);

    // A stored value with no matching item gives index -1, which leaves the combo box without a
    // choice and makes enableRows do nothing.
    filter_->setCurrentIndex(filter_->findData(readInput("filter").toInt()));
    mask_->setValue(readInput("mask").toInt());
    param1_->setValue(readInput("param1").toInt());
    // Seeds the direction rule with the starting size, so the first even entry is rounded relative
    // to it.
    lastMask_ = mask_->value();
    enableRows(filter_->currentIndex());

    for (const char* input : {"filter", "mask", "param1", "input"})
        getDelegate().registerInput(input, 1);
    getDelegate().registerOutput("output", 1);
    // Slots are connected only after all controls are set, so the constructor's setValue and
    // setCurrentIndex calls write nothing.
    QMetaObject::connectSlotsByName(this);
}

Filter::~Filter() = default;

void Filter::translate() {
    filterLabel_->setText(trans(QStringLiteral("Filter")) + QLatin1Char(':'));
    maskLabel_->setText(trans(QStringLiteral("Mask size")) + QLatin1Char(':'));
    thresholdLabel_->setText(trans(QStringLiteral("Threshold")) + QLatin1Char(':'));
    filter_->setItemText(0, trans(QStringLiteral("Minimum")));
    filter_->setItemText(1, trans(QStringLiteral("Maximum")));
    filter_->setItemText(2, trans(QStringLiteral("Fixed threshold")));
    // Reapplied so the rows' enabled state and the threshold label stay in line with the chosen
    // filter after the texts change.
    enableRows(filter_->currentIndex());
}

void Filter::enableRows(int index) {
    if (index < 0)
        return;
    // Items 0 and 1 (minimum, maximum) use the mask row, item 2 the threshold row.
    const bool threshold = index == 2;
    if (threshold)
        thresholdLabel_->setText(trans(QStringLiteral("Threshold")) + QLatin1Char(':'));
    maskLabel_->setEnabled(!threshold);
    mask_->setEnabled(!threshold);
    thresholdLabel_->setEnabled(threshold);
    param1_->setEnabled(threshold);
}

// Bound to activated, which fires for a user's choice but not for setCurrentIndex in the
// constructor or in update.
void Filter::on_filter_activated(int index) {
    enableRows(index);
    writeInput("filter", Variant(filter_->itemData(index).toInt()));
}

void Filter::on_mask_valueChanged(int size) {
    // An even size moves one more step in the direction it came from: with 9 shown, typing 8 gives
    // 7 and typing 10 gives 11.
    if (size % 2 == 0) {
        size = size > lastMask_ ? size + 1 : size - 1;
        // Blocked so that setting the corrected size does not re-enter this slot and write a
        // second time.
        const QSignalBlocker blocker(mask_);
        mask_->setValue(size);
    }
    writeInput("mask", Variant(size));
    lastMask_ = size;
}

void Filter::on_param1_valueChanged(int threshold) { writeInput("param1", Variant(threshold)); }

void Filter::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("filter")) {
        // Each blocker keeps a history value from being written back through the slots; the rows
        // are not re-enabled here, so they keep following the user's last choice.
        const QSignalBlocker blocker(filter_);
        filter_->setCurrentIndex(filter_->findData(history->last().toInt()));
    }
    if (const auto history = bundle.getInputHistory("mask")) {
        const QSignalBlocker blocker(mask_);
        // A history value is shown as it comes, even if it is even, and becomes the reference for
        // the next rounding.
        mask_->setValue(history->last().toInt());
        lastMask_ = mask_->value();
    }
    if (const auto history = bundle.getInputHistory("param1")) {
        const QSignalBlocker blocker(param1_);
        param1_->setValue(history->last().toInt());
    }
    if (const auto history = bundle.getOutputHistory("output"))
        imageView_->setImage(vision::ui::imageOf(history->last()), true);
}

} // namespace imageprocessing

namespace {

struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::Filter> {
    PluginGuiInterface() : UnitDialogInterface("Imageprocessing", "Orvek GmbH ImageFilter") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
