#pragma once

#include <plugin/gui/UnitDialog.h>

class QComboBox;
class QLabel;

namespace posedecomposer {

/// The dialog of the pose decomposer unit: "Orientation in" degrees or radians (input orientation_radians, written
/// at once as a fresh bool). The dialog shows no run-time values.
class Decomposer : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Decomposer(plugin::gui::UnitDelegate& delegate);
    ~Decomposer() override;

    void translate() override;
    /// Does nothing: the dialog shows no run-time values.
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_phiUnitCb_currentIndexChanged(int index);

private:
    QLabel* label_;
    QComboBox* phiUnitCb_;
};

} // namespace posedecomposer
