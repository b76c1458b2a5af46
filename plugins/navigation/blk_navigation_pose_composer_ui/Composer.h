#pragma once

#include <plugin/gui/UnitDialog.h>

class QCheckBox;
class QComboBox;

namespace posecomposer {

/// The dialog of the pose composer unit: "Valid pose" (input pose_valid), "Orientation in" (input
/// orientation_valid) with the orientation's unit, degrees or radians (input orientation_radians). Each change is
/// written at once as a fresh bool. The unit choice is enabled while the pose is valid and has an orientation, the
/// orientation box while the pose is valid (once the user has changed the validity; on opening it is enabled).
/// The dialog shows no run-time values.
class Composer : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Composer(plugin::gui::UnitDelegate& delegate);
    ~Composer() override;

    void translate() override;
    /// Does nothing: the dialog shows no run-time values.
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_validPose_toggled(bool checked);
    void on_withPhi_toggled(bool checked);
    void on_phiUnitCb_currentIndexChanged(int index);

private:
    QCheckBox* validPose_;
    QCheckBox* withPhi_;
    QComboBox* phiUnitCb_;
};

} // namespace posecomposer
