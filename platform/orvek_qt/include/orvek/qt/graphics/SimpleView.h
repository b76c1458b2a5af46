#pragma once

#include <QGraphicsView>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>

class QGraphicsItem;
class QGraphicsScene;
class QResizeEvent;
class QWheelEvent;

namespace orvek {
namespace qt {
namespace graphics {

/// A view for looking at a drawing in a graphics scene (a path, positions): drawn antialiased, without scroll bars;
/// the user pans by dragging with the left mouse button and zooms with the mouse wheel about the point under the
/// mouse. The view edits nothing; items that accept mouse presses of their own get them first.
///
/// The view can be scrolled so far that any point of the drawing (the scene's rectangle) can be brought to any place
/// in the view, the middle among them: its own scene rectangle is the scene's grown by the viewport's size on every
/// side, and follows the scene's growth, the view's size and its scale. That is why the view's setScene and centerOn
/// stand in for QGraphicsView's: call them on a SimpleView. A scene rectangle given to the view with setSceneRect
/// is replaced at the next such change.
///
/// Zooming keeps the view's scale between minimumScale() and maximumScale(), so the drawing never collapses to a
/// point or blows up beyond what can be shown.
class SimpleView : public QGraphicsView {
    Q_OBJECT

public:
    /// The least and the greatest scale (view pixels per scene unit) that zooming reaches.
    static double minimumScale();
    static double maximumScale();

    explicit SimpleView(QWidget* parent = nullptr);
    explicit SimpleView(QGraphicsScene* scene, QWidget* parent = nullptr);
    ~SimpleView() override;

    /// Shows the scene (null: none).
    void setScene(QGraphicsScene* scene);

    /// Scrolls the view so that the point (the item's centre) is in its middle.
    void centerOn(const QPointF& point);
    void centerOn(qreal x, qreal y);
    void centerOn(const QGraphicsItem* item);

    /// The union of the bounding rectangles, in scene coordinates, of the items that are visible; null items and
    /// hidden ones do not count. A null rectangle when none counts.
    static QRectF sceneRectOf(const QList<QGraphicsItem*>& items);

    /// Scales and scrolls the view so that the union of the visible items' rectangles in scene coordinates
    /// (sceneRectOf) fills it, keeping the aspect ratio and a margin of 2 % on every side. Nothing changes when the
    /// union has neither width nor height (no visible item, or a single point) or the view has no size yet; a union
    /// without width (height) is shown as wide (high) as it is high (wide). The scale is not limited here: a drawing
    /// is shown whole, however large or small.
    void showItems(const QList<QGraphicsItem*>& items);

    /// Multiplies the view's scale by the factor, within the scale limits, keeping the scene point shown at the view's
    /// centre there. A factor of 0 or less, or one that is no number, does nothing.
    void zoom(double factor);
    /// The view's current scale: view pixels per scene unit.
    double currentScale() const;

protected:
    /// Zooms by 1.25 per wheel notch (120 eighths of a degree) about the point under the mouse.
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Zooms so that the scene point at the viewport point stays there.
    void zoomAbout(double factor, QPoint fixedPoint);
    /// Sets the view's scene rectangle to the scene's grown by the viewport's size in scene units on every side.
    void updateScrollArea();
};

} // namespace graphics
} // namespace qt
} // namespace orvek
