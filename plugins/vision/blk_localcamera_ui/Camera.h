#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/qt/gui/widgets/ImageView.h>

namespace localcamera {

/// The dialog of the camera unit: the newest picture of its output "image".
class Camera : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Camera(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~Camera() override;

    void translate() override {}
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private:
    orvek::qt::gui::widgets::ImageView* imageView_;
};

} // namespace localcamera
