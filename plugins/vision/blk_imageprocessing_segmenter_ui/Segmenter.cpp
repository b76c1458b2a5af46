// The editor-side library of the segmenter unit: its dialog.

#include "Segmenter.h"

#include <vision/ui/UnitDialogInterface.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/cv/Segment.h>

#include <QVBoxLayout>

namespace imageprocessing {

using orvek::core::Variant;

Segmenter::Segmenter(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    dialog_ = new orvek::cv_qt::segmenter::Dialog(this);
    dialog_->setObjectName(QStringLiteral("dialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialog_);

    dialog_->setViewColorConversionEnabled(false);
    // A value that is not a segment list opens as an empty list, as the tests expect.
    dialog_->setSegmentList(readInput("segmentlist").value<orvek::cv::SegmentList>());
    dialog_->setShowImage(readInput("showimage").toBool());
    dialog_->setShowSegments(readInput("showsegments").toBool());
    dialog_->setFreezeImage(readInput("freezeimage").toBool());

    for (const char* input : {"segmentlist", "showimage", "showsegments", "freezeimage"})
        getDelegate().registerInput(input, 1);
    // The output "dest" is registered because its picture is what the dialog shows and teaches
    // segments from.
    getDelegate().registerOutput("dest", 1);
    QMetaObject::connectSlotsByName(this);
}

Segmenter::~Segmenter() = default;

// The whole list is written on every change, not just the changed segment.
void Segmenter::on_dialog_segmentListChanged() { writeInput("segmentlist", Variant(dialog_->segmentList())); }

void Segmenter::on_dialog_showImageStateChanged(bool show) { writeInput("showimage", Variant(show)); }

void Segmenter::on_dialog_showSegmentsStateChanged(bool show) { writeInput("showsegments", Variant(show)); }

void Segmenter::on_dialog_freezeImageStateChanged(bool freeze) { writeInput("freezeimage", Variant(freeze)); }

// The tests expect a delivered list not to be written back. A check box that a delivered value
// actually changes is written back, and one that stays the same writes nothing.
void Segmenter::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("segmentlist"))
        dialog_->setSegmentList(history->last().value<orvek::cv::SegmentList>());
    if (const auto history = bundle.getInputHistory("showimage"))
        dialog_->setShowImage(history->last().toBool());
    if (const auto history = bundle.getInputHistory("showsegments"))
        dialog_->setShowSegments(history->last().toBool());
    if (const auto history = bundle.getInputHistory("freezeimage"))
        dialog_->setFreezeImage(history->last().toBool());
    // The picture comes from the output "dest", the unit's segmented result, not from an input.
    if (const auto history = bundle.getOutputHistory("dest"))
        dialog_->setImage(vision::ui::imageOf(history->last()));
}

} // namespace imageprocessing

namespace {

// Registers the dialog under the type name the tests load.
struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::Segmenter> {
    PluginGuiInterface() : UnitDialogInterface("Segmenter", "Orvek GmbH Segmenter") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
