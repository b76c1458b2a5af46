#pragma once

#include <orvek/core/Geometry.h>

#include <QPointF>
#include <QRectF>
#include <QWidget>

namespace orvek {
namespace qt {
namespace discreteapproximator {

class View;

/// The graph page of a curve editor (View): axes with their titles and scales, the curve through
/// its points, the points as handles and the marked point as a cross. It edits the view's points
/// through the view's operations, so the view announces each change.
///
/// The shown area (in the curve's units) covers the points and the marked point with a margin; it
/// is fitted anew whenever the view's points change, except while a point is dragged.
class Graph : public QWidget {
    Q_OBJECT

public:
    explicit Graph(View* view);
    ~Graph() override;

    /// The pixel at which a point of the curve is drawn, and the point shown at a pixel.
    QPointF toPixel(const orvek::core::PointF& point) const;
    orvek::core::PointF toValue(const QPointF& pixel) const;
    /// The index of the point whose handle is at the pixel; -1 when none.
    int pointAt(const QPointF& pixel) const;
    /// The index of the point last clicked; -1 when none.
    int selectedPoint() const { return selected_; }
    /// The area shown, in the curve's units.
    QRectF shownArea() const { return shown_; }

    /// Fits the shown area to the points again (not while a point is dragged).
    void fit();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// The rectangle in which the curve is drawn (the widget without the room for the scales).
    QRectF plotRect() const;
    void drawScales(QPainter& painter, const QRectF& plot) const;

    View* view_;
    QRectF shown_;
    int selected_ = -1;
    /// The point being dragged (-1: none) and whether it moved.
    int dragged_ = -1;
    bool moved_ = false;
};

} // namespace discreteapproximator
} // namespace qt
} // namespace orvek
