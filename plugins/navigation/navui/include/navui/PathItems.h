#pragma once

// What the path views of the navigation dialogs share: where a pose is drawn in a scene, and the items that draw a
// path there.

#include <orvek/core/Vector.h>
#include <orvek/navigation/Pose.h>
#include <orvek/qt/graphics/PolylineItem.h>

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QPolygonF>

#include <vector>

namespace navui {

using Pose = orvek::navigation::Pose;
/// A path: its way points in order.
using Path = orvek::core::Vector<Pose>;

/// Where the position of a pose is drawn: (x, -y), so that y points up on the screen as it does on the floor.
inline QPointF scenePoint(const Pose& pose) { return QPointF(pose.x(), -pose.y()); }

/// A path drawn in a scene: a polyline through its way points in the default pen at width 2, and a circle with a
/// solid black brush around each way point, all at one Z value. The scene owns the items; this object only refers
/// to them, so it must not outlive the scene.
class PathItems {
public:
    /// Adds the (empty) line to the scene; markers are circles of the radius.
    PathItems(QGraphicsScene& scene, qreal markerRadius, qreal z)
        : scene_(scene), line_(new orvek::qt::graphics::PolylineItem), markerRadius_(markerRadius), z_(z) {
        QPen pen;
        pen.setWidth(2);
        line_->setPen(pen);
        line_->setZValue(z_);
        scene_.addItem(line_);
    }

    PathItems(const PathItems&) = delete;
    PathItems& operator=(const PathItems&) = delete;

    /// Deletes the markers, then gives each way point, in order, a point of the line and a new marker; an empty
    /// path leaves the line empty and no marker.
    void show(const Path& path) {
        for (QGraphicsEllipseItem* marker : markers_)
            delete marker;
        markers_.clear();
        QPolygonF points;
        for (const Pose& wayPoint : path) {
            const QPointF at = scenePoint(wayPoint);
            points.append(at);
            QGraphicsEllipseItem* marker = scene_.addEllipse(-markerRadius_, -markerRadius_, 2 * markerRadius_,
                                                             2 * markerRadius_, QPen(), QBrush(Qt::black));
            marker->setPos(at);
            marker->setZValue(z_);
            markers_.push_back(marker);
        }
        line_->setPolygon(points);
    }

    orvek::qt::graphics::PolylineItem* line() const { return line_; }
    const std::vector<QGraphicsEllipseItem*>& markers() const { return markers_; }

    /// The line, then the markers in path order.
    QList<QGraphicsItem*> items() const {
        QList<QGraphicsItem*> all{line_};
        for (QGraphicsEllipseItem* marker : markers_)
            all.append(marker);
        return all;
    }

private:
    QGraphicsScene& scene_;
    orvek::qt::graphics::PolylineItem* line_;
    std::vector<QGraphicsEllipseItem*> markers_;
    qreal markerRadius_;
    qreal z_;
};

} // namespace navui
