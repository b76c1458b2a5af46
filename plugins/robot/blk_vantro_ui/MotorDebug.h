#pragma once

#include <plugin/gui/UnitDialog.h>

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {
class LabeledSpinBox;
} // namespace widgets
} // namespace gui
namespace scope {
class View;
} // namespace scope
} // namespace qt
} // namespace orvek

namespace vantrounits {

/// The motor debug unit's trace of one motor's speed controller on an oscilloscope: speed set-point and actual
/// speed (rpm), current (A) and the controller's output over the sample time (ms), one channel each, from the
/// records of its output "data". The motor traced is the unit's state variable "motor" (0 for the first), shown
/// and chosen as 1 to 4.
class MotorDebug : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit MotorDebug(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~MotorDebug() override;

    void translate() override;
    /// Plots every sample of a new record (a value holding none plots nothing) and follows "motor".
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

    orvek::qt::scope::View* scope() const { return scope_; }

public slots:
    void on_motorSpinBox_valueChanged(int value);

private:
    orvek::qt::gui::widgets::LabeledSpinBox* motor_;
    orvek::qt::scope::View* scope_;
};

} // namespace vantrounits
