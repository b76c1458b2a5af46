#pragma once

// The robot units' dialogs that set parameters stored as the unit's inputs: the motor's acceleration, controller
// gains and options, the omnidirectional drive's geometry (both omnidrive kinematics units), and the tolerances of
// the arm position selector. Every change is written to the unit's input at once (there is no apply or cancel);
// making a dialog writes nothing, and a refresh from the histories sets the controls with their signals blocked.

#include <plugin/gui/UnitDialog.h>

#include <QVector>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {
class LabeledDoubleSpinBox;
class LabeledSpinBox;
} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek

namespace vantrounits {

/// The motor unit's "accel" (1 to 100), "kp", "ki", "kd" (0 to 255 each), "useControllerDefaults" and
/// "resetOnStart". The acceleration box is enabled only while "accel" has no wire (its input property
/// "connected-edges" is 0 or below): a wired input takes its value from the wire.
class Motor : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Motor(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~Motor() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

public slots:
    void on_accel_valueChanged(int value);
    void on_kp_valueChanged(int value);
    void on_ki_valueChanged(int value);
    void on_kd_valueChanged(int value);
    void on_resetOnStart_stateChanged(int state);
    void on_useControllerDefaults_stateChanged(int state);

private:
    void updateAccelEnabled();

    orvek::qt::gui::widgets::LabeledSpinBox* accel_;
    orvek::qt::gui::widgets::LabeledSpinBox* kp_;
    orvek::qt::gui::widgets::LabeledSpinBox* ki_;
    orvek::qt::gui::widgets::LabeledSpinBox* kd_;
    QCheckBox* useControllerDefaults_;
    QCheckBox* resetOnStart_;
};

/// The geometry of the omnidirectional drive, shared by "Omnidrive" and "Omnidrive Inverse": the base radius "rb"
/// and the wheel radius "rw" (0 to 1 m, in millimetre steps) and the gear ratio "gear" (0 to 100).
class Omnidrive : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Omnidrive(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~Omnidrive() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

public slots:
    void on_rbBox_valueChanged(double value);
    void on_rwBox_valueChanged(double value);
    void on_gearBox_valueChanged(double value);

private:
    QLabel* rbCaption_;
    QLabel* rwCaption_;
    QLabel* gearCaption_;
    QDoubleSpinBox* rb_;
    QDoubleSpinBox* rw_;
    QDoubleSpinBox* gear_;
};

/// The tolerances of the arm position selector, one per axis: "axis0_delta" to "axis8_delta" (0 to 90 degrees).
/// The dialog registers nothing; it shows a tolerance's history when the editor delivers one.
class PositionSelector : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    static constexpr int axisCount = 9;

    explicit PositionSelector(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~PositionSelector() override;

    /// Box i reads "Delta axis <i + 1> [deg]".
    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

public slots:
    /// Writes the tolerance of the box that sent the signal.
    void on_axes_delta_valueChanged(double value);

private:
    QVector<orvek::qt::gui::widgets::LabeledDoubleSpinBox*> boxes_;
};

} // namespace vantrounits
