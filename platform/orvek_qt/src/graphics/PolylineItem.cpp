#include <orvek/qt/graphics/PolylineItem.h>

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>

#include <algorithm>

namespace orvek {
namespace qt {
namespace graphics {

PolylineItem::PolylineItem(QGraphicsItem* parent) : QGraphicsPolygonItem(parent) {}

PolylineItem::PolylineItem(const QPolygonF& points, QGraphicsItem* parent) : QGraphicsPolygonItem(points, parent) {}

PolylineItem::~PolylineItem() = default;

QPainterPath PolylineItem::shape() const {
    const QPolygonF& points = polygon();
    QPainterPath line;
    if (points.isEmpty())
        return line;
    line.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        line.lineTo(points.at(i));
    // A single point still has a place to be hit: a zero-length segment stroked with the pen's cap.
    if (points.size() == 1)
        line.lineTo(points.first());
    const QPen linePen = pen();
    QPainterPathStroker stroker(linePen);
    stroker.setWidth(std::max<qreal>(linePen.style() == Qt::NoPen ? 0.0 : linePen.widthF(), 1.0));
    // A dashed line is hit in its gaps too.
    stroker.setDashPattern(Qt::SolidLine);
    return stroker.createStroke(line);
}

void PolylineItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QPolygonF& points = polygon();
    if (points.size() < 2)
        return;
    painter->setPen(pen());
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(points);
}

} // namespace graphics
} // namespace qt
} // namespace orvek
