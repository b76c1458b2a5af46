#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/core/Vector.h>

#include <optional>

class QMouseEvent;
class QPushButton;
class QTabWidget;

namespace orvek::qt::discreteapproximator {
class View;
}
namespace orvek::qt::graphics {
class SimpleView;
}

namespace pathdriver {

class Coupling;
class PathScene;

/// The dialog of the path driver unit, on four tabs: the seven characteristic curves (the unit's inputs v_dphi,
/// omega_dphi, v_dn, v_alpha on the first, dp_alpha, dp_dn, v_d on the second), the velocity and angular-velocity
/// couplings (the third), and the path with the robot and its current target (the fourth).
///
/// Every edit of a curve writes the curve at once, as a fresh value, to the input of its name; the couplings write
/// theirs (see Coupling). During a run the dialog shows the curves and couplings the unit has, marks the driver's
/// operating point on each curve and its coupling factors (state variable values), draws the path the driver holds
/// (completePath), the robot (input actual_pose) and the target (actual_target), and keeps the robot in the middle
/// of the path view; it writes nothing back then. "Show all" fits the path view to the path, the robot and the
/// target.
///
/// A mouse press on the dialog itself (outside its widgets) does nothing.
class PathDriver : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit PathDriver(plugin::gui::UnitDelegate& delegate);
    ~PathDriver() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void on_v_dphi_view_dataChanged();
    void on_omega_dphi_view_dataChanged();
    void on_v_dn_view_dataChanged();
    void on_v_alpha_view_dataChanged();
    void on_v_d_view_dataChanged();
    void on_dp_alpha_view_dataChanged();
    void on_dp_dn_view_dataChanged();
    void on_showAll_clicked();

private:
    /// A curve editor for the input: x from 0 to xMaximum, y from yMinimum to the editor's largest magnitude (no y
    /// range when yMinimum is empty), the axes' texts, the dialog's help action and the operating point shown.
    orvek::qt::discreteapproximator::View* curveView(const char* input, double xMaximum,
                                                    std::optional<double> yMinimum, const QString& xText,
                                                    const QString& yText);
    void writeCurve(const char* input, const orvek::qt::discreteapproximator::View* view);
    /// Shows the driver's values (padded with zeros to 10 entries): the operating point on each curve and the two
    /// coupling factors.
    void showValues(orvek::core::Vector<float> values);

    QTabWidget* tabs_;
    orvek::qt::discreteapproximator::View* vDphi_;
    orvek::qt::discreteapproximator::View* omegaDphi_;
    orvek::qt::discreteapproximator::View* vDn_;
    orvek::qt::discreteapproximator::View* vAlpha_;
    orvek::qt::discreteapproximator::View* vD_;
    orvek::qt::discreteapproximator::View* dpAlpha_;
    orvek::qt::discreteapproximator::View* dpDn_;
    QPushButton* showAll_;
    orvek::qt::graphics::SimpleView* pathView_;
    PathScene* scene_;
    Coupling* velocity_;
    Coupling* omega_;
};

} // namespace pathdriver
