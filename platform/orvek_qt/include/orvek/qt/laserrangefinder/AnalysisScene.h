#pragma once

#include <orvek/qt/laserrangefinder/Scene.h>

class QGraphicsPathItem;

namespace orvek {
namespace qt {
namespace laserrangefinder {

/// A scan with the angular window in which an analysis looks for the nearest obstacle, and what it found: the
/// window is drawn as a sector from the scanner out to the scene's largest circle, centred on `angle` and
/// `openingAngle` wide (both in degrees, in the scan's frame: 0 straight ahead, positive to the left), and the
/// distance found (in metres) as an arc across the window (without a window: a short arc along `angle`). A distance
/// of 0 or below, or one that is no number, draws no arc; an opening of 0 or below draws no sector. Openings beyond
/// 360 degrees draw the full circle.
class AnalysisScene : public Scene {
    Q_OBJECT

public:
    explicit AnalysisScene(QObject* parent = nullptr);
    ~AnalysisScene() override;

    void setAngle(float degrees);
    void setOpeningAngle(float degrees);
    void setDistance(float metres);

    float angle() const { return angle_; }
    float openingAngle() const { return openingAngle_; }
    float distance() const { return distance_; }

    /// The drawn window and arc, for tests: their shapes in scene coordinates (empty paths when not drawn).
    QPainterPath windowShape() const;
    QPainterPath distanceShape() const;

protected:
    void scanChanged() override;

private:
    void redrawWindow();

    float angle_ = 0;
    float openingAngle_ = 0;
    float distance_ = 0;
    QGraphicsPathItem* window_ = nullptr;
    QGraphicsPathItem* distanceArc_ = nullptr;
};

} // namespace laserrangefinder
} // namespace qt
} // namespace orvek
