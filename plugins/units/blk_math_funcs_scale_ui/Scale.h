#pragma once

#include <plugin/gui/UnitDialog.h>

#include <QList>

class QComboBox;
class QLabel;

namespace orvek::qt::gui::widgets {
class LabeledDoubleSpinBox;
}

namespace scale {

/// The dialog of the scale unit: the formula (the input "func", an index into the list of eleven formulas) and
/// its parameters "a" to "d" (doubles). Each choice is written at once; only the parameters the chosen formula
/// uses are enabled. During a run the controls follow the inputs, and the enabling stays as it was.
class Scale : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Scale(plugin::gui::UnitDelegate& delegate);
    ~Scale() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_selector_currentIndexChanged(int index);
    void on_a_valueChanged(double value);
    void on_b_valueChanged(double value);
    void on_c_valueChanged(double value);
    void on_d_valueChanged(double value);

private:
    /// Enables the parameters the formula of the index uses; all of them for an index outside the list.
    void enableParameters(int index);

    QLabel* label_;
    QComboBox* selector_;
    orvek::qt::gui::widgets::LabeledDoubleSpinBox* a_;
    orvek::qt::gui::widgets::LabeledDoubleSpinBox* b_;
    orvek::qt::gui::widgets::LabeledDoubleSpinBox* c_;
    orvek::qt::gui::widgets::LabeledDoubleSpinBox* d_;
    /// How many of the parameters a, b, c, d each formula uses, in list order.
    QList<int> parameterCounts_;
};

} // namespace scale
