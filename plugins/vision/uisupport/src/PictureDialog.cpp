/*
 * Shows the newest picture of a unit's "image" output. The constructor lays an image view edge to
 * edge and registers the output, and each update replaces the shown picture with the last value of
 * that output's history.
 */
#include <vision/ui/PictureDialog.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/qt/gui/widgets/ImageView.h>

#include <QVBoxLayout>

namespace vision {
namespace ui {

PictureDialog::PictureDialog(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    imageView_ = new orvek::qt::gui::widgets::ImageView(this);
    imageView_->setObjectName(QStringLiteral("imageView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imageView_);
    getDelegate().registerOutput("image", 1);
}

PictureDialog::~PictureDialog() = default;

void PictureDialog::update(const plugin::gui::UnitHistoryBundle& bundle) {
    // A bundle without this output's history leaves the current picture in place.
    if (const auto history = bundle.getOutputHistory("image"))
        imageView_->setImage(imageOf(history->last()), true);
}

} // namespace ui
} // namespace vision
