#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/qt/gui/widgets/ImageView.h>

namespace imageprocessing {

/// The dialog of the image information unit: the image view (without colour conversion) shows the input "image".
class ImageInfo : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit ImageInfo(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~ImageInfo() override;

    void translate() override {}
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private:
    orvek::qt::gui::widgets::ImageView* imageView_;
};

} // namespace imageprocessing
