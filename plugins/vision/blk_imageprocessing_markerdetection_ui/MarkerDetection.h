#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/qt/gui/widgets/ImageView.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace imageprocessing {

/// The dialog of the marker detection unit. Each control edits the unit input of its name: the check boxes
/// "visualizePositions" ("visualizepositions") and "showthresholdimage", the combo box "threshold_method" (0 fixed,
/// 1 adaptive threshold) and the spin boxes "threshold_param1" and "threshold_param2" (0 to 255). The image view
/// (without colour conversion, drawing overlays while "visualizepositions" is set) shows the state variable
/// "imagevisualization"; the button "printMarkers" starts the marker generator program. The thresholding controls
/// are disabled while an edge feeds their input.
class MarkerDetection : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit MarkerDetection(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~MarkerDetection() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_printMarkers_clicked();
    void on_visualizePositions_toggled(bool checked);
    void on_showthresholdimage_toggled(bool checked);
    void on_threshold_method_currentIndexChanged(int index);
    void on_threshold_param1_valueChanged(int value);
    void on_threshold_param2_valueChanged(int value);

private:
    QCheckBox* visualizePositions_;
    QCheckBox* showthresholdimage_;
    QComboBox* thresholdMethod_;
    QLabel* param1Label_;
    QSpinBox* param1_;
    QLabel* param2Label_;
    QSpinBox* param2_;
    QPushButton* printMarkers_;
    orvek::qt::gui::widgets::ImageView* imageView_;
};

} // namespace imageprocessing
