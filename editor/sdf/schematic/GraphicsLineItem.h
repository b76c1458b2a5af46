#pragma once

#include <orvek/qt/graphics/PolylineItem.h>

#include <QLineF>
#include <QRectF>

class QPainterPath;
class QPointF;

namespace wirebench {
namespace sdf {
namespace schematic {

/// An open polyline drawn in its pen (the orvek_qt polyline item) that is easy to pick: a point hits it within a
/// margin of any segment, and the bounding rectangle is grown by that margin so that the scene finds it there.
/// A selection area, by contrast, meets it only where it meets the drawn line.
///
/// Threads: GUI thread only.
class GraphicsLineItem : public orvek::qt::graphics::PolylineItem {
public:
    /// An empty polyline without parent item or scene, picked within margin (diagram lines use 10).
    explicit GraphicsLineItem(double margin);
    ~GraphicsLineItem() override;

    /// The pick margin.
    double margin() const { return margin_; }

    /// The polygon item's bounding rectangle (the drawn polyline with its pen) grown by the margin on every side.
    QRectF boundingRect() const override;
    /// Whether the 1 x 1 square with its top-left corner at p meets a segment stroked to the width 2 * margin - 1;
    /// never for a polyline of fewer than two points.
    bool contains(const QPointF& p) const override;
    /// Whether path meets a segment stroked to the pen's width; never for a polyline of fewer than two points. The
    /// mode is not used.
    bool collidesWithPath(const QPainterPath& path,
                          Qt::ItemSelectionMode mode = Qt::IntersectsItemShape) const override;

    /// The line from the first to the last point of the polyline; a null line when it is empty.
    QLineF endpoints() const;
    /// The polyline becomes the line's two points.
    void setStraightLine(const QLineF& line);

private:
    /// Whether any segment, stroked to width, meets the area.
    bool segmentsMeet(const QPainterPath& area, double width) const;

    double margin_;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
