#pragma once

#include <orvek/core/LaserScanMessage.h>

#include <QGraphicsScene>
#include <QPointF>
#include <QVector>

class QGraphicsEllipseItem;
class QGraphicsPathItem;
class QGraphicsPolygonItem;

namespace orvek {
namespace qt {
namespace laserrangefinder {

/// One laser scan seen from above: the scanner at the origin looking up the screen (the scan's angle 0 points up,
/// positive angles turn to the left, as in the robot's frame), a faint circle at every metre up to the scan's
/// maximum range, the area the scanner sees free as a translucent fan, and each valid reading as a dot.
///
/// A reading counts as valid when it is a finite number, not below the scan's minimum range, above 0 and, when the
/// scan names a maximum range above 0, not above it; the others are left out of fan and dots.
///
/// Scene units are centimetres (pixelsPerMetre scene units per metre), so a view at its original scale shows
/// 1 m as 100 pixels. The scene rectangle is the square around the largest circle that the scan reaches (the
/// maximum range, or the farthest valid reading when that is farther), at least 1 m, so that fitting it into a
/// view shows the whole scan whatever it holds.
class Scene : public QGraphicsScene {
    Q_OBJECT

public:
    /// Scene units per metre.
    static constexpr double pixelsPerMetre = 100.0;

    /// A scene showing the empty scan.
    explicit Scene(QObject* parent = nullptr);
    ~Scene() override;

    /// Shows the scan in place of the one before.
    void setScan(const orvek::core::LaserScanMessage& scan);
    const orvek::core::LaserScanMessage& scan() const { return scan_; }

    /// The valid readings in scene coordinates, in the scan's order.
    const QVector<QPointF>& points() const { return points_; }

    /// The scene position of a point `range` metres away at `angle` radians in the scanner's frame.
    static QPointF toScene(double angle, double range);

protected:
    /// The radius (m) of the largest circle drawn: the maximum range, the farthest valid reading, at least 1.
    double reach() const { return reach_; }
    /// Called after every change of the scan, once the base items are laid out; does nothing here.
    virtual void scanChanged();

private:
    void rebuild();

    orvek::core::LaserScanMessage scan_;
    QVector<QPointF> points_;
    double reach_ = 1.0;
    QGraphicsPathItem* rings_;
    QGraphicsPolygonItem* fan_;
    QGraphicsPathItem* dots_;
    QGraphicsPolygonItem* scanner_;
};

} // namespace laserrangefinder
} // namespace qt
} // namespace orvek
