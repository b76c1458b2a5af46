#pragma once

#include <plugin/gui/UnitDialog.h>

namespace orvek::qt::discreteapproximator {
class View;
}

namespace transferfunction {

/// The dialog of the transfer-function unit: its characteristic as points in a curve editor (the input "points"),
/// written at every change. During a run it shows the points and marks the unit's operating point (the state
/// variables "showCross" and "crossPoint") without writing anything back.
class Transferfunction : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Transferfunction(plugin::gui::UnitDelegate& delegate);
    ~Transferfunction() override;

    /// The dialog has no texts of its own.
    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_view_dataChanged();

private:
    orvek::qt::discreteapproximator::View* view_;
};

} // namespace transferfunction
