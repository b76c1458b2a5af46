#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/qt/gui/widgets/ImageView.h>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace imageprocessing {

/// The dialog of the marker position unit: the check box "visualizePosition" edits the input "visualizeposition",
/// the spin box "markerId" (-1 to 1023) the input "id", and the image view (without colour conversion) shows the
/// state variable "imagevisualization", drawing overlays while "visualizeposition" is set. The spin box is
/// disabled while an edge feeds "id".
class MarkerPosition : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit MarkerPosition(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~MarkerPosition() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_visualizePosition_toggled(bool checked);
    void on_markerId_valueChanged(int id);

private:
    QCheckBox* visualizePosition_;
    QLabel* markerIdLabel_;
    QSpinBox* markerId_;
    orvek::qt::gui::widgets::ImageView* imageView_;
};

} // namespace imageprocessing
