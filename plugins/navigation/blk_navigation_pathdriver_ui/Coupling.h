#pragma once

#include <orvek/core/variant/Variant.h>

#include <QGroupBox>
#include <QString>

#include <string>

class QProgressBar;

namespace orvek::qt::gui::widgets {
class LabeledDoubleSpinBox;
class LabeledSpinBox;
} // namespace orvek::qt::gui::widgets

namespace plugin::gui {
class UnitDialog;
class UnitHistoryBundle;
} // namespace plugin::gui

namespace pathdriver {

/// The panel of one coupling factor of the path driver, for the prefix P ("v" or "omega"): it edits the unit's
/// inputs P_cc_raisetime (rise time in ms, an integer), P_cc_range (the factor's lower and upper bound, 0 to 1, a
/// float vector of two), P_cc_delta_dphi (degrees, an integer) and P_cc_reset_min (a double), each written at
/// once as a fresh value, and shows the factor a run computes as a percentage.
///
/// The bounds stay in order: raising the lower bound above the upper one raises the upper one with it (and the
/// reverse), and the range is written once with both. The panel's title is the dialog's to set.
class Coupling : public QGroupBox {
    Q_OBJECT

public:
    /// A panel reading its values from the dialog's unit; it writes through the dialog too.
    Coupling(const QString& prefix, plugin::gui::UnitDialog& dialog);
    ~Coupling() override;

    /// Labels the spin boxes in the current language ("δφ" stays as it is).
    void translate();
    /// Shows the run's values of the four inputs that have a history, writing nothing.
    void update(const plugin::gui::UnitHistoryBundle& bundle);
    /// Shows the coupling factor (0 to 1) as a percentage, cut to a whole number; a value that is no number shows 0,
    /// one outside 0 to 1 the nearer end.
    void showFactor(float factor);

private slots:
    void on_raisetime_valueChanged(int value);
    void on_min_valueChanged(double value);
    void on_max_valueChanged(double value);
    void on_delta_dphi_valueChanged(int value);
    void on_reset_min_valueChanged(double value);

private:
    /// The name of one of the panel's inputs: the prefix, then the suffix.
    std::string input(const char* suffix) const;
    /// Shows the range's two bounds (0 for a bound the vector lacks).
    void showRange(const orvek::core::Variant& range);
    void writeRange();

    QString prefix_;
    plugin::gui::UnitDialog& dialog_;
    orvek::qt::gui::widgets::LabeledSpinBox* raisetime_;
    orvek::qt::gui::widgets::LabeledDoubleSpinBox* min_;
    orvek::qt::gui::widgets::LabeledDoubleSpinBox* max_;
    orvek::qt::gui::widgets::LabeledSpinBox* deltaDphi_;
    orvek::qt::gui::widgets::LabeledDoubleSpinBox* resetMin_;
    QProgressBar* factor_;
};

} // namespace pathdriver
