// The editor-side library of the region-of-interest unit: its dialog.

#include "ROI.h"

#include <vision/ui/UnitDialogInterface.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <QHBoxLayout>
#include <QSignalBlocker>

namespace imageprocessing {

using orvek::core::Variant;

// The view's region and picture are set from the inputs before the slots are connected, so
// building the dialog writes nothing.
ROI::ROI(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    imageView_ = new orvek::qt::gui::widgets::ImageView(this);
    imageView_->setObjectName(QStringLiteral("imageView"));
    imageView_->setColorConversionEnabled(false);
    imageView_->setRegionSelectionEnabled(true);
    auto* layout = new QHBoxLayout(this);
    // With no margins the view fills the dialog, so widget and picture pixels coincide when the
    // sizes match.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imageView_);

    imageView_->setRoi(readInput("roi").value<orvek::core::Roi>());
    imageView_->setImage(vision::ui::imageOf(readInput("source")), true);
    getDelegate().registerInput("roi", 1);
    getDelegate().registerInput("source", 1);
    QMetaObject::connectSlotsByName(this);
}

ROI::~ROI() = default;

// This slot is connected by the name "imageView". Every region the user draws is written as the
// input "roi".
void ROI::on_imageView_roiChanged(const orvek::core::Roi& roi) { writeInput("roi", Variant(roi)); }

void ROI::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("source"))
        imageView_->setImage(vision::ui::imageOf(history->last()), true);
    // The region is set with the view's signals blocked, so a region from the history is not
    // written back.
    if (const auto history = bundle.getInputHistory("roi")) {
        const QSignalBlocker blocker(imageView_);
        imageView_->setRoi(history->last().value<orvek::core::Roi>());
    }
}

} // namespace imageprocessing

namespace {

struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::ROI> {
    PluginGuiInterface() : UnitDialogInterface("ROI", "Orvek GmbH ROI") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
