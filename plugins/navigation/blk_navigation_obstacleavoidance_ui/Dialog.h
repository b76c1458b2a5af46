#pragma once

#include <plugin/gui/UnitDialog.h>

class QPushButton;

namespace orvek::qt::graphics {
class SimpleView;
}

namespace obstacleavoidance {

class PathScene;

/// The dialog of the obstacle avoidance unit: a view of the unit's path (input path), a red circle of the input
/// radius around the input pose, and the detour the unit puts out (output detour), below a button "Show all" that
/// fits the view to them. It edits nothing; during a run it follows the four values.
class Dialog : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Dialog(plugin::gui::UnitDelegate& delegate);
    ~Dialog() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_showAll_clicked();

private:
    QPushButton* showAll_;
    orvek::qt::graphics::SimpleView* view_;
    PathScene* scene_;
};

} // namespace obstacleavoidance
