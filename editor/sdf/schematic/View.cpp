/*
 * Shows a diagram scene and turns mouse, wheel and drag input into zooming, panning, fitting and
 * library drops. Every change of scale goes through the view's transform directly, with both
 * anchors off, so fit, scaleAt, resetScaleAt and the pan work out for themselves where the scene
 * lands. The flags shown_ and fitPending_ order the first fitting: the constructor fits, the first
 * showing fits again, and resizes after that fit again until viewportEvent sees the first paint.
 * Presses, releases and double clicks reach the scene only when it is not protected. Wheel events
 * are offered to the scene before they zoom, and drags are passed to the scene's actor drag
 * methods.
 */
#include <editor/sdf/schematic/View.h>

#include <editor/Actions.h>
#include <editor/componentlibrary/DragPayload.h>
#include <editor/sdf/model/DragActorDescriptor.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/Model.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QGraphicsSceneWheelEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace wirebench {
namespace sdf {
namespace schematic {

using namespace model;

View::View(Model* scene, QWidget* parent)
    : QGraphicsView(parent), scene_(scene), pressedButton_(Qt::NoButton), panning_(false), shown_(false),
      fitPending_(true) {
    setAcceptDrops(true);
    setScene(scene);
    // Without anchors, scale and resetTransform leave the scene offset to the caller, and scaleAt
    // and resetScaleAt correct it.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    updateAppearance();
    // An edit repaints the items it moved, added, deleted or routed anew: one rectangle around all of them costs
    // less to find the items in and to paint through than the many rectangles of a region.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    connect(scene, &Model::resetScale, this, &View::on_model_resetScale);
    connect(scene, &Model::fit, this, &View::on_model_fit);
    fit();
}

void View::updateAppearance() {
    // A read-only diagram gets a grey background under its items; a hidden one gets a grey
    // foreground that covers them.
    if (scene_->isReadOnly()) {
        setBackgroundBrush(QBrush(QColor(240, 240, 240), Qt::SolidPattern));
        setAcceptDrops(false);
    } else if (scene_->isHidden()) {
        setForegroundBrush(QBrush(QColor(240, 240, 240), Qt::SolidPattern));
        setAcceptDrops(false);
    } else {
        setBackgroundBrush(QBrush(Qt::white, Qt::SolidPattern));
        setForegroundBrush(Qt::NoBrush);
        setAcceptDrops(true);
    }
}

void View::fit() {
    const QRectF r = scene_->actorRect();
    const int w = static_cast<int>(r.width());
    const int h = static_cast<int>(r.height());
    resetTransform();
    float s = 1.0f;
    // The scale only shrinks. A 1600 by 600 diagram in an 800 by 400 view gives min(0.5, 0.667) =
    // 0.5, and a diagram smaller than the view stays at 1.
    if (w > width())
        s = static_cast<float>(width()) / w;
    if (h > height())
        s = std::min(s, static_cast<float>(height()) / h);
    scale(s, s);
    centerOn(r.center());
}

void View::on_model_fit() { fit(); }

void View::centreOnUnits() { centerOn(scene_->actorRect().center()); }

void View::zoomIn() {
    scale(1.25, 1.25);
    centreOnUnits();
}

void View::zoomOut() {
    scale(0.8, 0.8);
    centreOnUnits();
}

void View::scaleAt(const QPoint& viewPoint, double factor) {
    const QPointF p = mapToScene(viewPoint);
    scale(factor, factor);
    const QPointF q = mapToScene(viewPoint);
    // The scene point under viewPoint drifts with the scale; translating by that drift puts it
    // back under viewPoint.
    translate(q.x() - p.x(), q.y() - p.y());
}

void View::resetScaleAt(const QPoint& viewPoint) {
    const QPointF p = mapToScene(viewPoint);
    resetTransform();
    const QPointF q = mapToScene(viewPoint);
    translate(q.x() - p.x(), q.y() - p.y());
}

void View::on_model_resetScale(const QPointF& center) { resetScaleAt(mapFromScene(center)); }

QPoint View::unitDialogPosition(const ModelIndex& unit) const {
    const QPoint position = scene_->data(unit, PositionRole).toPointF().toPoint();
    const auto* block = dynamic_cast<ActorItem*>(scene_->item(unit));
    // When the item is not an ActorItem, or there is no item, the model position is used alone.
    return block ? position + block->rectWithLabels().topLeft().toPoint() : position;
}

void View::mousePressEvent(QMouseEvent* event) {
    pressedButton_ = event->button();
    pressPos_ = event->pos();
    pressTransform_ = transform();
    panning_ = false;
    const bool magnifier = Actions::singleton().magnifierAction->isChecked();
    // The middle button always pans; Ctrl with the left button pans only on empty space and only
    // with the magnifier off.
    if (event->button() == Qt::MiddleButton ||
        (!magnifier && !itemAt(event->pos()) && event->button() == Qt::LeftButton &&
         (event->modifiers() & Qt::ControlModifier))) {
        panning_ = true;
        // The override cursor stays until the release restores it.
        QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        return;
    }
    if (!scene_->isProtected())
        QGraphicsView::mousePressEvent(event);
}

void View::mouseMoveEvent(QMouseEvent* event) {
    if (panning_) {
        QTransform moved = pressTransform_;
        // The offset is taken from the press position and the transform at press, so moves do not
        // add up. Dividing by the scale turns pixels into scene units: at scale 2, 40 pixels to
        // the right translate by 20.
        moved.translate((event->pos().x() - pressPos_.x()) / pressTransform_.m11(),
                        (event->pos().y() - pressPos_.y()) / pressTransform_.m22());
        setTransform(moved);
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void View::mouseReleaseEvent(QMouseEvent* event) {
    if (panning_) {
        panning_ = false;
        QApplication::restoreOverrideCursor();
        return;
    }
    if (Actions::singleton().magnifierAction->isChecked()) {
        if (pressedButton_ == Qt::LeftButton) {
            const QPoint release = event->pos();
            // The band runs from the release to the press, one pixel wider and higher, and its
            // size is negative when dragged right or down. Press (100, 100) and release (105, 104)
            // give -4 by -3, a click that zooms in at its centre.
            const QRect band(release, QSize(pressPos_.x() - release.x() + 1, pressPos_.y() - release.y() + 1));
            const QPoint c = band.center();
            if (std::abs(band.width()) <= 10 && std::abs(band.height()) <= 10) {
                scaleAt(c, 1.25);
            } else {
                const QPointF p = mapToScene(c);
                // The band is scaled to fill the viewport on its tighter side: an 800 by 600
                // viewport and a 200 by 100 band give min(4, 6) = 4.
                const double s = std::min(std::abs(double(viewport()->width()) / band.width()),
                                          std::abs(double(viewport()->height()) / band.height()));
                scale(s, s);
                centerOn(p);
            }
        } else if (pressedButton_ == Qt::RightButton) {
            // The right button zooms out around the press point.
            scaleAt(pressPos_, 0.8);
        }
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    if (!scene_->isProtected())
        QGraphicsView::mouseReleaseEvent(event);
}

void View::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!scene_->isProtected())
        QGraphicsView::mouseDoubleClickEvent(event);
}

void View::wheelEvent(QWheelEvent* event) {
    event->ignore();
    const QPoint delta = event->angleDelta();
    // Horizontal wheel turns, and mostly horizontal ones, stay ignored, so Qt passes them on to
    // the parent widget.
    if (delta.y() == 0 || std::abs(delta.x()) > std::abs(delta.y()))
        return;
    const QPoint point = event->position().toPoint();
    QGraphicsSceneWheelEvent sceneEvent(QEvent::GraphicsSceneWheel);
    sceneEvent.setWidget(viewport());
    sceneEvent.setScenePos(mapToScene(point));
    sceneEvent.setScreenPos(event->globalPosition().toPoint());
    sceneEvent.setButtons(event->buttons());
    sceneEvent.setModifiers(event->modifiers());
    sceneEvent.setDelta(delta.y());
    sceneEvent.setOrientation(Qt::Vertical);
    sceneEvent.setAccepted(false);
    // The scene gets the wheel first; the view zooms only when nothing there accepts it.
    QApplication::sendEvent(scene_, &sceneEvent);
    event->setAccepted(sceneEvent.isAccepted());
    if (sceneEvent.isAccepted())
        return;
    // Each event zooms by one step, whatever the size of its delta.
    scaleAt(point, delta.y() > 0 ? 1.25 : 0.8);
    event->accept();
}

void View::dragEnterEvent(QDragEnterEvent* event) {
    event->ignore();
    // A payload that cannot be read is refused here; the scene compares the owner with its own model.
    DragActorDescriptor descriptor;
    // An unreadable payload leaves the drag ignored, so no drop is offered.
    if (!componentlibrary::readDragPayload(*event->mimeData(), descriptor))
        return;
    if (scene_->actorDragEnter(descriptor, mapToScene(event->pos()))) {
        event->setDropAction(event->proposedAction());
        event->accept();
    }
}

void View::dragMoveEvent(QDragMoveEvent* event) { scene_->actorDragMove(mapToScene(event->pos())); }

void View::dragLeaveEvent(QDragLeaveEvent*) { scene_->actorDragLeave(); }

void View::dropEvent(QDropEvent* event) {
    scene_->actorDropped(mapToScene(event->pos()));
    event->setDropAction(event->proposedAction());
    event->accept();
}

void View::showEvent(QShowEvent* event) {
    Actions::singleton().fitAction->setEnabled(true);
    QGraphicsView::showEvent(event);
    // Only the first showing fits and scrolls.
    if (!shown_) {
        // Painted before its first showing (into a picture), the view keeps the scale of that painting.
        if (fitPending_)
            fit();
        // Scrolls toward the bounding rectangle of the items, with a margin of 50 pixels.
        ensureVisible(scene_->itemsBoundingRect(), 50, 50);
        shown_ = true;
    }
}

void View::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // The page that holds the view lays it out around its first showing; the fit follows until it is painted.
    if (fitPending_ && shown_) {
        fit();
        ensureVisible(scene_->itemsBoundingRect(), 50, 50);
    }
}

bool View::viewportEvent(QEvent* event) {
    // Any paint of the viewport ends the pending fit.
    if (event->type() == QEvent::Paint)
        fitPending_ = false;
    return QGraphicsView::viewportEvent(event);
}

void View::contextMenuEvent(QContextMenuEvent* event) { QGraphicsView::contextMenuEvent(event); }

void View::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    // A scroll shifts what the viewport shows and paints only the strip it uncovers, which can leave a text cut by
    // the viewport's edge drawn a little differently from a whole paint. The scene repaints only what an edit
    // changes, so that difference would stay in sight; the viewport is painted whole after a scroll instead.
    viewport()->update();
}

} // namespace schematic
} // namespace sdf
} // namespace wirebench
