#pragma once

#include <QGraphicsPolygonItem>
#include <QPolygonF>

class QPainter;
class QPainterPath;
class QStyleOptionGraphicsItem;
class QWidget;

namespace orvek {
namespace qt {
namespace graphics {

/// A polygon item drawn as an open polyline: straight segments from the first point of its polygon to the last, in
/// the item's pen, never closed back to the first point and never filled (the brush is not used). A polygon of
/// fewer than two points draws nothing.
///
/// Its shape is the polyline stroked with the pen's width (at least 1), so the item is hit along its segments only,
/// not inside the area they enclose; its bounding rectangle is that shape's, which holds the pen's caps and joins.
/// Subclasses that pick with a margin of their own (line items of a diagram) override boundingRect, contains and
/// collidesWithPath and keep the drawing.
///
/// A selected polyline is drawn like an unselected one; items that show selection change their pen.
class PolylineItem : public QGraphicsPolygonItem {
public:
    /// An empty polyline, in no scene.
    explicit PolylineItem(QGraphicsItem* parent = nullptr);
    /// A polyline through the points, in order.
    explicit PolylineItem(const QPolygonF& points, QGraphicsItem* parent = nullptr);
    ~PolylineItem() override;

    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;
};

} // namespace graphics
} // namespace qt
} // namespace orvek
