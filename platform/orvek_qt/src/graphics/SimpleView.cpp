#include <orvek/qt/graphics/SimpleView.h>

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orvek {
namespace qt {
namespace graphics {

double SimpleView::minimumScale() { return 1e-4; }

double SimpleView::maximumScale() { return 1e4; }

SimpleView::SimpleView(QWidget* parent) : SimpleView(nullptr, parent) {}

SimpleView::SimpleView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setScene(scene);
}

SimpleView::~SimpleView() = default;

void SimpleView::setScene(QGraphicsScene* newScene) {
    if (QGraphicsScene* old = scene())
        disconnect(old, &QGraphicsScene::sceneRectChanged, this, &SimpleView::updateScrollArea);
    QGraphicsView::setScene(newScene);
    if (newScene)
        connect(newScene, &QGraphicsScene::sceneRectChanged, this, &SimpleView::updateScrollArea);
    updateScrollArea();
}

void SimpleView::centerOn(const QPointF& point) {
    updateScrollArea();
    QGraphicsView::centerOn(point);
}

void SimpleView::centerOn(qreal x, qreal y) { centerOn(QPointF(x, y)); }

void SimpleView::centerOn(const QGraphicsItem* item) {
    if (item)
        centerOn(item->sceneBoundingRect().center());
}

QRectF SimpleView::sceneRectOf(const QList<QGraphicsItem*>& items) {
    QRectF united;
    for (const QGraphicsItem* item : items)
        if (item && item->isVisible())
            united |= item->sceneBoundingRect();
    return united;
}

void SimpleView::showItems(const QList<QGraphicsItem*>& items) {
    const QRectF rect = sceneRectOf(items);
    const QRectF viewRect = viewport()->rect();
    if (rect.isNull() || viewRect.isEmpty())
        return;
    // A rectangle without width or height (a straight horizontal or vertical line drawn without a pen) is shown
    // with the other side's extent, so the scale stays finite.
    const qreal side = std::max(rect.width(), rect.height());
    QRectF shown = rect;
    if (shown.width() <= 0)
        shown.adjust(-side / 2, 0, side / 2, 0);
    if (shown.height() <= 0)
        shown.adjust(0, -side / 2, 0, side / 2);
    const qreal margin = side * 0.02;
    shown.adjust(-margin, -margin, margin, margin);
    const qreal ratio = std::min(viewRect.width() / shown.width(), viewRect.height() / shown.height());
    setTransform(QTransform::fromScale(ratio, ratio));
    centerOn(shown.center());
}

void SimpleView::zoom(double factor) { zoomAbout(factor, viewport()->rect().center()); }

double SimpleView::currentScale() const {
    // The length of a scene unit along x in view pixels (rotation and shear are not used by this view).
    return std::hypot(transform().m11(), transform().m12());
}

void SimpleView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    zoomAbout(std::pow(1.25, delta / 120.0), event->position().toPoint());
    event->accept();
}

void SimpleView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    updateScrollArea();
}

void SimpleView::zoomAbout(double factor, QPoint fixedPoint) {
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    const double now = currentScale();
    if (!(now > 0))
        return;
    const double wanted = std::clamp(now * factor, minimumScale(), maximumScale());
    // Scale without an anchor, then scroll the scene point that was at the fixed point back there. Qt's own mouse
    // anchor follows the cursor, which a view does not always have; this works from the event's position alone.
    const QPointF kept = mapToScene(fixedPoint);
    const QPointF middle = mapToScene(viewport()->rect().center());
    const ViewportAnchor previous = transformationAnchor();
    setTransformationAnchor(QGraphicsView::NoAnchor);
    scale(wanted / now, wanted / now);
    setTransformationAnchor(previous);
    // The fixed point's offset from the middle, in scene units, shrinks or grows with the scale.
    centerOn(kept + (middle - kept) * (now / wanted));
}

void SimpleView::updateScrollArea() {
    const QGraphicsScene* shown = scene();
    const double scale = currentScale();
    if (!shown || !(scale > 0))
        return;
    const qreal dx = viewport()->width() / scale;
    const qreal dy = viewport()->height() / scale;
    setSceneRect(shown->sceneRect().adjusted(-dx, -dy, dx, dy));
}

} // namespace graphics
} // namespace qt
} // namespace orvek
