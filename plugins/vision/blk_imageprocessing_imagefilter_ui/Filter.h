#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/qt/gui/widgets/ImageView.h>

class QComboBox;
class QLabel;
class QSpinBox;

namespace imageprocessing {

/// The dialog of the image filter unit: the combo box "filter" (0 minimum, 1 maximum, 2 fixed threshold) edits the
/// input "filter", the spin box "mask" (3 to 10000000, kept odd) the input "mask", the spin box "param1" (0 to 255)
/// the threshold "param1"; the mask row is enabled for the minimum and maximum filters, the threshold row for the
/// threshold. The image view (without colour conversion) shows the output "output".
class Filter : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Filter(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~Filter() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_filter_activated(int index);
    void on_mask_valueChanged(int size);
    void on_param1_valueChanged(int threshold);

private:
    /// Enables the rows the filter at that index uses; nothing for a negative index.
    void enableRows(int index);

    QLabel* filterLabel_;
    QComboBox* filter_;
    QLabel* maskLabel_;
    QSpinBox* mask_;
    QLabel* thresholdLabel_;
    QSpinBox* param1_;
    orvek::qt::gui::widgets::ImageView* imageView_;
    /// The last mask size shown, which tells an even size typed in which way to become odd.
    int lastMask_;
};

} // namespace imageprocessing
