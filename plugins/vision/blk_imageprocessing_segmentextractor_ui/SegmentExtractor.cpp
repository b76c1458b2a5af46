// The editor-side library of the segment extractor unit: its dialog.

#include "SegmentExtractor.h"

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

SegmentExtractor::SegmentExtractor(plugin::gui::UnitDelegate& delegate, QWidget* parent)
    : UnitDialog(delegate, parent) {
    // The name given here has to match the slot name on_segmentSelector_valueChanged, because
    // connectSlotsByName below links the signal to the slot by object name; the spin box accepts
    // segments 0 to 31.
    const vision::ui::LabeledSpinBox segment = vision::ui::makeLabeledSpinBox(this, "segmentSelector", 0, 31);
    segmentLabel_ = segment.label;
    segmentSelector_ = segment.spinBox;
    const vision::ui::LabeledSpinBox area = vision::ui::makeLabeledSpinBox(this, "minAreaSpinBox", 0, 100000);
    minAreaLabel_ = area.label;
    minAreaSpinBox_ = area.spinBox;
    minAreaSpinBox_->setSingleStep(50);
    imageView_ = new orvek::qt::gui::widgets::ImageView(this);
    imageView_->setObjectName(QStringLiteral("imageView"));
    imageView_->setColorConversionEnabled(false);

    auto* row = new QHBoxLayout;
    row->addWidget(segment.widget);
    row->addWidget(area.widget);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    // A stretch factor of 1 gives the image view all the height the spin box row leaves free.
    layout->addWidget(imageView_, 1);

    // The spin boxes take their stored values before connectSlotsByName runs, so these setValue
    // calls do not write the inputs back.
    segmentSelector_->setValue(readInput("segment").toInt());
    minAreaSpinBox_->setValue(readInput("minarea").toInt());
    // The drawing starts from the stored segment, then follows the "segment" history in update
    // rather than the spin box itself.
    showSegment(segmentSelector_->value());

    // The inputs are registered in the order segment, minarea, source, and the dialog test expects
    // exactly these three calls.
    for (const char* input : {"segment", "minarea", "source"})
        getDelegate().registerInput(input, 1);
    QMetaObject::connectSlotsByName(this);
    // Runs once here and again after each update, so a spin box is enabled or disabled as edges
    // are connected to or removed from its input.
    enableEditors();
}

SegmentExtractor::~SegmentExtractor() = default;

void SegmentExtractor::translate() {
    segmentLabel_->setText(trans(QStringLiteral("Selected segment")));
    minAreaLabel_->setText(trans(QStringLiteral("Minimum area")));
}

// The same number is used for both the drawn segment and the highlighted segment.
void SegmentExtractor::showSegment(int segment) {
    imageView_->setSegmentDrawingEnabled(true, segment);
    imageView_->setHighlightedSegment(segment);
}

void SegmentExtractor::enableEditors() {
    segmentSelector_->setEnabled(!vision::ui::isFedByEdge(*this, "segment"));
    minAreaSpinBox_->setEnabled(!vision::ui::isFedByEdge(*this, "minarea"));
}

// The slot is connected by name and signals stay on, so a value set from update is also written
// back here.
void SegmentExtractor::on_segmentSelector_valueChanged(int segment) { writeInput("segment", Variant(segment)); }

void SegmentExtractor::on_minAreaSpinBox_valueChanged(int area) { writeInput("minarea", Variant(area)); }

void SegmentExtractor::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("source"))
        imageView_->setImage(vision::ui::imageOf(history->last()), true);
    if (const auto history = bundle.getInputHistory("segment")) {
        const int segment = history->last().toInt();
        showSegment(segment);
        // This is set only when the value differs, so a history equal to the spin box does not
        // emit valueChanged and is not written back.
        if (segment != segmentSelector_->value())
            segmentSelector_->setValue(segment);
    }
    if (const auto history = bundle.getInputHistory("minarea"))
        minAreaSpinBox_->setValue(history->last().toInt());
    enableEditors();
}

} // namespace imageprocessing

namespace {

struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::SegmentExtractor> {
    PluginGuiInterface() : UnitDialogInterface("Segment Extractor", "Orvek GmbH Segment Extractor") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
