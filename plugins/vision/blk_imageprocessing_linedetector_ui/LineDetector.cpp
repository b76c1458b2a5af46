// The editor-side library of the line detector unit: its dialog.

#include "LineDetector.h"

#include <vision/ui/UnitDialogInterface.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace imageprocessing {

using orvek::core::Variant;

LineDetector::LineDetector(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    // Each helper call yields a label, a spin box with the given object name and range, and a
    // widget holding both, which goes into the row.
    const vision::ui::LabeledSpinBox threshold = vision::ui::makeLabeledSpinBox(this, "threshold", 0, 255);
    thresholdLabel_ = threshold.label;
    // The spin box's object name, "threshold", "searchStart" or "searchHeight", is what
    // connectSlotsByName matches against the slot names below.
    threshold_ = threshold.spinBox;
    const vision::ui::LabeledSpinBox start = vision::ui::makeLabeledSpinBox(this, "searchStart", 0, 1000);
    searchStartLabel_ = start.label;
    searchStart_ = start.spinBox;
    const vision::ui::LabeledSpinBox height = vision::ui::makeLabeledSpinBox(this, "searchHeight", 0, 1000);
    searchHeightLabel_ = height.label;
    searchHeight_ = height.spinBox;
    imageView_ = new orvek::qt::gui::widgets::ImageView(this);
    imageView_->setObjectName(QStringLiteral("imageView"));
    imageView_->setColorConversionEnabled(false);
    // Turned on so that the lines drawn into the unit's picture are shown.
    imageView_->setVisualizationEnabled(true);

    auto* row = new QHBoxLayout;
    row->addWidget(threshold.widget);
    row->addWidget(start.widget);
    row->addWidget(height.widget);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(imageView_, 1);

    // Input names are lower-case ("searchstart"), unlike the spin boxes' object names.
    threshold_->setValue(readInput("threshold").toInt());
    searchStart_->setValue(readInput("searchstart").toInt());
    searchHeight_->setValue(readInput("searchheight").toInt());

    for (const char* input : {"threshold", "searchstart", "searchheight"})
        getDelegate().registerInput(input, 1);
    // Only the state variable "destimage" is shown; the three inputs are registered, but update
    // does not read their histories, so the spin boxes keep their own values.
    getDelegate().registerStateVariable("destimage", 1);
    // Connected after the starting values are set, so the constructor writes nothing.
    QMetaObject::connectSlotsByName(this);
    // Run once here so that an input already fed by an edge is locked as soon as the dialog opens.
    enableEditors();
}

LineDetector::~LineDetector() = default;

void LineDetector::translate() {
    thresholdLabel_->setText(trans(QStringLiteral("Threshold")));
    searchStartLabel_->setText(trans(QStringLiteral("Search start")));
    searchHeightLabel_->setText(trans(QStringLiteral("Search height")));
}

void LineDetector::enableEditors() {
    // isFedByEdge is asked anew each time, so locking follows edges added or removed later.
    threshold_->setEnabled(!vision::ui::isFedByEdge(*this, "threshold"));
    searchStart_->setEnabled(!vision::ui::isFedByEdge(*this, "searchstart"));
    searchHeight_->setEnabled(!vision::ui::isFedByEdge(*this, "searchheight"));
}

// Each change of a spin box writes its input at once, within the spin box's own bounds.
void LineDetector::on_threshold_valueChanged(int threshold) { writeInput("threshold", Variant(threshold)); }

void LineDetector::on_searchStart_valueChanged(int start) { writeInput("searchstart", Variant(start)); }

void LineDetector::on_searchHeight_valueChanged(int height) { writeInput("searchheight", Variant(height)); }

void LineDetector::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getStateVariableHistory("destimage"))
        imageView_->setImage(vision::ui::imageOf(history->last()), true);
    // Called on every update, whatever history arrived, to pick up changes in edges.
    enableEditors();
}

} // namespace imageprocessing

namespace {

struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::LineDetector> {
    PluginGuiInterface() : UnitDialogInterface("Line Detector", "Orvek GmbH Line Detector") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
