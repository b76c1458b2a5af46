#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/qt/gui/widgets/ImageView.h>

class QLabel;
class QSpinBox;

namespace imageprocessing {

/// The dialog of the segment extractor unit: the spin box "segmentSelector" (0 to 31) edits the input "segment",
/// "minAreaSpinBox" (0 to 100000 in steps of 50) the input "minarea"; the image view (without colour conversion)
/// shows the segmented picture of the input "source" with the chosen segment drawn and highlighted. A spin box is
/// disabled while an edge feeds its input.
class SegmentExtractor : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit SegmentExtractor(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~SegmentExtractor() override;

    void translate() override;
    /// A segment or area from the history is set with the spin boxes' signals on, so a changed value is written
    /// back to its input.
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_segmentSelector_valueChanged(int segment);
    void on_minAreaSpinBox_valueChanged(int area);

private:
    void showSegment(int segment);
    void enableEditors();

    QLabel* segmentLabel_;
    QSpinBox* segmentSelector_;
    QLabel* minAreaLabel_;
    QSpinBox* minAreaSpinBox_;
    orvek::qt::gui::widgets::ImageView* imageView_;
};

} // namespace imageprocessing
