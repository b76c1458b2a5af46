// The editor-side library of the colour-range finder unit: its dialog.

#include "ColorRangeFinder.h"

#include <vision/ui/UnitDialogInterface.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/cv/Roi.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <QVBoxLayout>

namespace imageprocessing {

using orvek::core::Variant;
using Ranges = orvek::core::Vector<int>;

ColorRangeFinder::ColorRangeFinder(plugin::gui::UnitDelegate& delegate, QWidget* parent)
    : UnitDialog(delegate, parent) {
    // The name "dialog" lets connectSlotsByName bind the dialog's valuesChanged signal to
    // on_dialog_valuesChanged.
    dialog_ = new orvek::qt::colorrangefinder::Dialog(this);
    dialog_->setObjectName(QStringLiteral("dialog"));
    // Every image view inside the colour-range dialog, both the picture and the result, shows
    // pixel data without colour conversion.
    for (auto* view : dialog_->findChildren<orvek::qt::gui::widgets::ImageView*>())
        view->setColorConversionEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialog_);

    // The ranges are read before the slots are connected, so loading them writes nothing back to
    // the input.
    dialog_->setRanges(readInput("ranges").value<Ranges>());
    getDelegate().registerInput("ranges", 1);
    getDelegate().registerInput("input", 1);
    getDelegate().registerOutput("output", 1);
    // Connected last, after every control holds its starting value, so the constructor's own
    // changes are not written.
    QMetaObject::connectSlotsByName(this);
}

ColorRangeFinder::~ColorRangeFinder() = default;

void ColorRangeFinder::translate() { dialog_->translate(); }

// Each edit in the dialog writes the whole six-value vector back to "ranges", not just the changed
// value.
void ColorRangeFinder::on_dialog_valuesChanged() { writeInput("ranges", Variant(dialog_->ranges())); }

void ColorRangeFinder::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("input"))
        dialog_->setImage(orvek::cv::copyRoi(vision::ui::imageOf(history->last())));
    if (const auto history = bundle.getInputHistory("ranges"))
        dialog_->setRanges(history->last().value<Ranges>());
    if (const auto history = bundle.getOutputHistory("output"))
        dialog_->setResultImage(vision::ui::imageOf(history->last()));
    // Checked on each update, because edges can be added or removed while the dialog is open.
    dialog_->setRangeModifiersEnabled(!vision::ui::isFedByEdge(*this, "ranges"));
}

} // namespace imageprocessing

namespace {

struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::ColorRangeFinder> {
    PluginGuiInterface() : UnitDialogInterface("Imageprocessing", "Orvek GmbH ColorRangeFinder") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
