/*
 * Makes an open polyline easy to pick. A point hits it when a 1 x 1 square there meets any segment
 * stroked to twice the margin less one. A selection path must meet a segment stroked only to the
 * pen's width. The bounding rectangle grows by the margin, so the scene's index offers the item
 * for points inside that margin.
 */
#include <editor/sdf/schematic/GraphicsLineItem.h>

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QPolygonF>

namespace wirebench {
namespace sdf {
namespace schematic {

GraphicsLineItem::GraphicsLineItem(double margin) : margin_(margin) {}

GraphicsLineItem::~GraphicsLineItem() = default;

QRectF GraphicsLineItem::boundingRect() const {
    return PolylineItem::boundingRect().adjusted(-margin_, -margin_, margin_, margin_);
}

bool GraphicsLineItem::contains(const QPointF& p) const {
    QPainterPath probe;
    // A tiny square rather than the bare point, since intersects compares areas; with margin 10
    // each segment is stroked 19 wide, so a point up to about 9.5 from a segment picks the line.
    probe.addRect(QRectF(p, QSizeF(1.0, 1.0)));
    return segmentsMeet(probe, 2.0 * margin_ - 1.0);
}

bool GraphicsLineItem::collidesWithPath(const QPainterPath& path, Qt::ItemSelectionMode) const {
    return segmentsMeet(path, pen().widthF());
}

bool GraphicsLineItem::segmentsMeet(const QPainterPath& area, double width) const {
    const QPolygonF& points = polygon();
    if (points.size() < 2)
        return false;
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    // Each segment is stroked on its own, and the loop stops at the first that meets the area; a
    // two-point line is tested once.
    for (int i = 1; i < points.size(); ++i) {
        QPainterPath segment(points.at(i - 1));
        segment.lineTo(points.at(i));
        if (stroker.createStroke(segment).intersects(area))
            return true;
    }
    return false;
}

QLineF GraphicsLineItem::endpoints() const {
    const QPolygonF& points = polygon();
    return points.isEmpty() ? QLineF() : QLineF(points.first(), points.last());
}

void GraphicsLineItem::setStraightLine(const QLineF& line) {
    setPolygon(QPolygonF(QVector<QPointF>{line.p1(), line.p2()}));
}

} // namespace schematic
} // namespace sdf
} // namespace wirebench
