#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/core/Geometry.h>
#include <orvek/qt/gui/widgets/ImageView.h>

namespace imageprocessing {

/// The dialog of the region-of-interest unit: the image view ("imageView", without colour conversion) shows the
/// input "source"; the region the user draws on it is the input "roi".
class ROI : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit ROI(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~ROI() override;

    void translate() override {}
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_imageView_roiChanged(const orvek::core::Roi& roi);

private:
    orvek::qt::gui::widgets::ImageView* imageView_;
};

} // namespace imageprocessing
