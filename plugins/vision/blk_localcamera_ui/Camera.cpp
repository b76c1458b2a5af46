// The editor-side library of the camera unit: its dialog.

#include "Camera.h"

#include <vision/ui/UnitDialogInterface.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/qt/gui/widgets/ImageView.h>

#include <QVBoxLayout>

namespace localcamera {

Camera::Camera(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    imageView_ = new orvek::qt::gui::widgets::ImageView(this);
    imageView_->setObjectName(QStringLiteral("imageView"));
    auto* layout = new QVBoxLayout(this);
    // No margins, so the view fills the whole dialog.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imageView_);
    // The only registration; update reads the picture from this output's history.
    getDelegate().registerOutput("image", 1);
}

Camera::~Camera() = default;

void Camera::update(const plugin::gui::UnitHistoryBundle& bundle) {
    // Without a history for "image" the view keeps the picture it shows; with one, only its last
    // entry is shown.
    if (const auto history = bundle.getOutputHistory("image"))
        imageView_->setImage(vision::ui::imageOf(history->last()), true);
}

} // namespace localcamera

namespace {

// Makes Camera the dialog of the type "Orvek GmbH Local Camera" in the library "Local Camera".
struct PluginGuiInterface : vision::ui::UnitDialogInterface<localcamera::Camera> {
    PluginGuiInterface() : UnitDialogInterface("Local Camera", "Orvek GmbH Local Camera") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
