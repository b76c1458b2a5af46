// The editor-side library of the image information unit: its dialog.

#include "ImageInfo.h"

#include <vision/ui/UnitDialogInterface.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <QVBoxLayout>

namespace imageprocessing {

ImageInfo::ImageInfo(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    imageView_ = new orvek::qt::gui::widgets::ImageView(this);
    imageView_->setObjectName(QStringLiteral("imageView"));
    // Pixel data is shown without colour conversion.
    imageView_->setColorConversionEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imageView_);
    // Shows the picture the input already holds when the dialog opens, so the view is not empty
    // until the first history arrives.
    imageView_->setImage(vision::ui::imageOf(readInput("image")), true);
    // The single registration: the dialog has no output, no slots and no controls to write from.
    getDelegate().registerInput("image", 1);
}

ImageInfo::~ImageInfo() = default;

void ImageInfo::update(const plugin::gui::UnitHistoryBundle& bundle) {
    // Only a history of "image" replaces the picture; a bundle without one leaves the last picture
    // shown.
    if (const auto history = bundle.getInputHistory("image"))
        imageView_->setImage(vision::ui::imageOf(history->last()), true);
}

} // namespace imageprocessing

namespace {

struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::ImageInfo> {
    PluginGuiInterface() : UnitDialogInterface("Imageprocessing", "Orvek GmbH ImageInfo") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
