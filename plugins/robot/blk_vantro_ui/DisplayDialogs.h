#pragma once

// The robot units' dialogs that mainly show a unit's values: the laser range finder's scan, the laser analysis's
// window, and the NorthStar's spots. (The camera unit's picture is the camera dialog of the vision plug-ins,
// vision::ui::PictureDialog; the motor debug unit's oscilloscope is in MotorDebug.h.)
//
// Every dialog reads what it shows from the unit when it is made, registers the values it follows with depth 1, and
// shows the newest value of each history the editor hands to `update`; a value it cannot use shows as 0, an empty
// picture or an empty scan. Controls set from a history have their signals blocked, so a refresh writes nothing.

#include <plugin/gui/UnitDialog.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace orvek {
namespace qt {
namespace laserrangefinder {
class AnalysisScene;
class Scene;
class View;
} // namespace laserrangefinder
} // namespace qt
} // namespace orvek

namespace vantrounits {

/// The laser range finder unit's scan (its output "scan") with "Fit" and "Original size", and the unit's input
/// "glare_intensity" (0 to 65535), which the dialog stores with the unit.
class LaserRangeFinder : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit LaserRangeFinder(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~LaserRangeFinder() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

    orvek::qt::laserrangefinder::Scene* scene() const { return scene_; }

public slots:
    void on_glare_intensity_spinbox_valueChanged(int value);

private:
    QLabel* glareLabel_;
    QSpinBox* glareBox_;
    QPushButton* fitButton_;
    QPushButton* originalButton_;
    orvek::qt::laserrangefinder::Scene* scene_;
    orvek::qt::laserrangefinder::View* view_;
};

/// The laser analysis unit's scan (its input "rangedata") with the window it looks in (inputs "angle" and
/// "opening_angle", degrees) and the distance it found (its output "distance").
class LaserRangeFinderAnalysis : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit LaserRangeFinderAnalysis(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~LaserRangeFinderAnalysis() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

    orvek::qt::laserrangefinder::AnalysisScene* scene() const { return scene_; }

private:
    QPushButton* fitButton_;
    QPushButton* originalButton_;
    orvek::qt::laserrangefinder::AnalysisScene* scene_;
    orvek::qt::laserrangefinder::View* view_;
};

/// The NorthStar unit's reception: the magnitudes of its two spots (state variables "magSpot0", "magSpot1", 0 to
/// 65535), the current room ("currentRoom"), the number of projectors in view (output "spots", empty until its
/// first history) and the sequence number ("sequenceNo").
class NorthStar : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit NorthStar(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~NorthStar() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private:
    QLabel* spotACaption_;
    QLabel* spotBCaption_;
    QLabel* roomCaption_;
    QLabel* projectorsCaption_;
    QLabel* sequenceCaption_;
    QProgressBar* spotA_;
    QProgressBar* spotB_;
    QLabel* room_;
    QLabel* projectors_;
    QLabel* sequence_;
};

} // namespace vantrounits
