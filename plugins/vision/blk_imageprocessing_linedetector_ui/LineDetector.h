#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/qt/gui/widgets/ImageView.h>

class QLabel;
class QSpinBox;

namespace imageprocessing {

/// The dialog of the line detector unit: the spin boxes "threshold" (0 to 255), "searchStart" and "searchHeight"
/// (0 to 1000) edit the inputs "threshold", "searchstart" and "searchheight"; the image view (without colour
/// conversion, drawing overlays) shows the state variable "destimage". A spin box is disabled while an edge feeds
/// its input; the inputs' histories are not shown.
class LineDetector : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit LineDetector(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~LineDetector() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_threshold_valueChanged(int threshold);
    void on_searchStart_valueChanged(int start);
    void on_searchHeight_valueChanged(int height);

private:
    void enableEditors();

    QLabel* thresholdLabel_;
    QSpinBox* threshold_;
    QLabel* searchStartLabel_;
    QSpinBox* searchStart_;
    QLabel* searchHeightLabel_;
    QSpinBox* searchHeight_;
    orvek::qt::gui::widgets::ImageView* imageView_;
};

} // namespace imageprocessing
