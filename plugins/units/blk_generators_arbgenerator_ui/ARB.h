#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>

class QPushButton;

namespace orvek::qt::discreteapproximator {
class View;
}
namespace orvek::qt::gui::widgets {
class LabeledSpinBox;
}

namespace arbgenerator {

/// The dialog of the arbitrary-waveform generator: one period of the waveform as points in a curve editor (the
/// input "points"), the amplitude (1 to 1000, the input "amplitude"), the time base in milliseconds (the input
/// "timescale", between the inputs "timescale_minimum", shown as one step, and "timescale_maximum"), and the
/// presets sine, cosine, triangle and square, which replace the points.
///
/// Every change is written at once. Opening the dialog and setting its texts write "timescale" only where the spin
/// box had to bring the stored value into its range (opening a dialog is no change of the unit). During a run it
/// shows the inputs and marks the point the generator is at (the state variables "showCross" and "crossPoint")
/// without writing anything back.
class ARB : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit ARB(plugin::gui::UnitDelegate& delegate);
    ~ARB() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_view_dataChanged();
    void on_amplitude_valueChanged(int value);
    void on_timescale_valueChanged(int value);
    void on_sin_clicked();
    void on_cos_clicked();
    void on_triangle_clicked();
    void on_square_clicked();

private:
    /// The axis titles from the spin boxes' values.
    void labelTimeAxis();
    void labelAmplitudeAxis();
    /// Shows the preset's points and writes them.
    void usePreset(const orvek::core::Vector<orvek::core::PointF>& points);

    orvek::qt::discreteapproximator::View* view_;
    orvek::qt::gui::widgets::LabeledSpinBox* amplitude_;
    orvek::qt::gui::widgets::LabeledSpinBox* timescale_;
    QPushButton* sin_;
    QPushButton* cos_;
    QPushButton* triangle_;
    QPushButton* square_;
};

} // namespace arbgenerator
