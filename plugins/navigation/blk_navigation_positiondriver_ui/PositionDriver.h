#pragma once

#include <plugin/gui/UnitDialog.h>

#include <QString>

class QComboBox;
class QLabel;
class QMouseEvent;

namespace orvek::qt::discreteapproximator {
class View;
}
namespace orvek::qt::gui::widgets {
class LabeledSpinBox;
}

namespace positiondriver {

/// The dialog of the position driver unit, top to bottom: the velocity profile over the distance (input vpoints),
/// the angular-velocity profile over the angle (input omegapoints), the movement mode (input movement, the index of
/// one of four modes), the velocity and angular-velocity ramps (inputs vramp and omegaramp, ms, 0 to 10000 in steps
/// of 100) and the movement the unit is carrying out (state variable active_movement).
///
/// Every edit writes its input at once as a fresh value; choosing a mode writes it even when it is the current one.
/// During a run the dialog shows the inputs' values and marks the unit's operating point on each profile (state
/// variables vshowCross, vcrossPoint, omegashowCross, omegacrossPoint), writing nothing back.
///
/// A mouse press on the dialog itself (outside its widgets) does nothing.
class PositionDriver : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit PositionDriver(plugin::gui::UnitDelegate& delegate);
    ~PositionDriver() override;

    /// Sets the mode texts, the ramps' labels and the active movement's label.
    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void on_vview_dataChanged();
    void on_omegaview_dataChanged();
    void on_movement_activated(int index);
    void on_vramp_valueChanged(int value);
    void on_omegaramp_valueChanged(int value);

private:
    /// Shows "Active movement: " and the text of the mode of that index (the prefix alone for an index that names
    /// no mode).
    void showActiveMovement(int index);

    orvek::qt::discreteapproximator::View* vview_;
    orvek::qt::discreteapproximator::View* omegaview_;
    QComboBox* movement_;
    orvek::qt::gui::widgets::LabeledSpinBox* vramp_;
    orvek::qt::gui::widgets::LabeledSpinBox* omegaramp_;
    QLabel* activeMovement_;
    /// "Active movement: " in the current language.
    QString activePrefix_;
    /// The index of the active movement last shown.
    int activeIndex_ = 0;
};

} // namespace positiondriver
