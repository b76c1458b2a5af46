#pragma once

#include <plugin/gui/UnitDialog.h>

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {
class ImageView;
} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek

namespace vision {
namespace ui {

/// The dialog of a camera unit: the newest picture of its output "image" (registered with depth 1), filling the
/// dialog; a value without picture shows the empty one. It has no texts and writes nothing.
class PictureDialog : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit PictureDialog(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~PictureDialog() override;

    void translate() override {}
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private:
    orvek::qt::gui::widgets::ImageView* imageView_;
};

} // namespace ui
} // namespace vision
