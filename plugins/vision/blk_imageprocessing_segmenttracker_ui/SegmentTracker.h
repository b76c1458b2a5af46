#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/qt/gui/widgets/ImageView.h>

class QComboBox;
class QLabel;
class QSpinBox;

namespace imageprocessing {

/// The dialog of the segment tracker unit: the combo box "init" (six rules) edits the input "init", the spin box
/// "minarea" (0 to 1000000 in steps of 20) the input "minarea", and the image view (without colour conversion,
/// drawing overlays) shows the output "output" with the unit's marks.
class SegmentTracker : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit SegmentTracker(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~SegmentTracker() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_init_activated(int index);
    void on_minarea_valueChanged(int area);

private:
    QLabel* initLabel_;
    QComboBox* init_;
    QLabel* minareaLabel_;
    QSpinBox* minarea_;
    orvek::qt::gui::widgets::ImageView* imageView_;
};

} // namespace imageprocessing
