/*
 * Shows a shared schematic Model and turns its protection and the global magnifier into view
 * behaviour. updateAppearance picks the brushes and whether drops are accepted from the scene's
 * read-only and hidden states. Each mouse handler asks magnifying() first: while magnifying, a
 * press only records the button and position, and the release zooms about that recorded point;
 * otherwise events reach the scene only when it is not protected. scaleAt and resetScaleAt read
 * the scene point before the transform changes and let keepAt scroll it back under the pointer. A
 * context menu on empty ground offers Original size, which resets the scale where the menu was
 * opened.
 */
#include <editor/sfc/schematic/View.h>

#include <editor/Actions.h>
#include <editor/sfc/schematic/Model.h>

#include <orvek/qt/Menu.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace wirebench {
namespace sfc {
namespace schematic {

namespace {

const QColor protectedGrey(240, 240, 240);

} // namespace

View::View(std::shared_ptr<Model> scene, QWidget* parent)
    : QGraphicsView(parent), scene_(std::move(scene)), pressedButton_(Qt::NoButton) {
    updateAppearance();
    setScene(scene_.get());
}

// Detaching the scene here means the view no longer refers to it when the scene_ member releases
// it after this body.
View::~View() { setScene(nullptr); }

// The magnifier action is read on every call, so toggling it changes every view at once.
bool View::magnifying() { return Actions::singleton().magnifierAction->isChecked(); }

void View::updateAppearance() {
    // Read-only is tested before hidden, so a chart that is both gets the grey background.
    if (scene_->isReadOnly()) {
        setBackgroundBrush(QBrush(protectedGrey, Qt::SolidPattern));
        setAcceptDrops(false);
    } else if (scene_->isHidden()) {
        setForegroundBrush(QBrush(protectedGrey, Qt::SolidPattern));
        setAcceptDrops(false);
    } else {
        setBackgroundBrush(QBrush(Qt::white, Qt::SolidPattern));
        setForegroundBrush(Qt::NoBrush);
        setAcceptDrops(true);
    }
}

// m11 is the horizontal factor; every scale call here scales both axes alike.
double View::scale() const { return transform().m11(); }

// ---- zoom ----

void View::scaleAt(const QPoint& point, double factor) {
    // The scene point is read before scaling, because afterwards the same viewport point maps
    // somewhere else.
    const QPointF before = mapToScene(point);
    QGraphicsView::scale(factor, factor);
    keepAt(before, point);
}

void View::resetScaleAt(const QPoint& point) {
    const QPointF before = mapToScene(point);
    resetTransform();
    keepAt(before, point);
}

void View::keepAt(const QPointF& scenePoint, const QPoint& point) {
    // The view shows its scene through its scroll bars: they move the scene point back under the viewport
    // point, as far as they reach (a chart smaller than the view stays where the view's alignment puts it).
    const QPoint moved = mapFromScene(scenePoint) - point;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + moved.y());
}

void View::zoomAboutCentre(double factor) {
    // The centre is taken in scene coordinates before scaling so that centerOn can bring it back.
    const QPointF centre = mapToScene(QPoint(width() / 2, height() / 2));
    QGraphicsView::scale(factor, factor);
    centerOn(centre);
}

// 1.25 and 0.8 are reciprocals, so zooming in and then out returns to the same scale.
void View::zoomIn() { zoomAboutCentre(1.25); }

void View::zoomOut() { zoomAboutCentre(0.8); }

// menuPosition_ is set in contextMenuEvent just before the menu is shown.
void View::on_originalSize_triggered() { resetScaleAt(menuPosition_); }

// ---- mouse ----

void View::mousePressEvent(QMouseEvent* event) {
    if (magnifying()) {
        // While magnifying, the press never reaches the scene, so items are neither selected nor
        // moved.
        pressedButton_ = event->button();
        pressPosition_ = event->pos();
        return;
    }
    if (!scene_->isProtected())
        QGraphicsView::mousePressEvent(event);
}

void View::mouseReleaseEvent(QMouseEvent* event) {
    if (magnifying()) {
        switch (pressedButton_) {
        case Qt::LeftButton:
            // The zoom uses the press position, not where the button was released.
            scaleAt(pressPosition_, 1.25);
            break;
        case Qt::RightButton:
            scaleAt(pressPosition_, 0.8);
            break;
        case Qt::MiddleButton:
            resetScaleAt(pressPosition_);
            break;
        default:
            break;
        }
        return;
    }
    if (!scene_->isProtected())
        QGraphicsView::mouseReleaseEvent(event);
}

void View::mouseDoubleClickEvent(QMouseEvent* event) {
    if (magnifying())
        return;
    if (!scene_->isProtected())
        QGraphicsView::mouseDoubleClickEvent(event);
}

void View::wheelEvent(QWheelEvent* event) {
    if (!magnifying()) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    // Horizontal or zero wheel movement is ignored; otherwise only the sign counts, so each event
    // zooms by one step.
    if (event->angleDelta().x() != 0 || delta == 0)
        return;
    scaleAt(event->position().toPoint(), delta > 0 ? 1.25 : 0.8);
}

void View::contextMenuEvent(QContextMenuEvent* event) {
    if (magnifying()) {
        // While magnifying, right clicks zoom out, so no menu opens and the event goes on to the
        // parent.
        event->ignore();
        return;
    }
    // Clearing the flag first means that acceptance afterwards comes from the scene's handling;
    // the menu opens only when nothing accepted it and no item lies under the pointer.
    event->ignore();
    QGraphicsView::contextMenuEvent(event);
    if (event->isAccepted() || !items(event->pos()).isEmpty())
        return;
    menuPosition_ = event->pos();
    QMenu menu;
    connect(menu.addAction(QIcon(":/wirebench_lib/icons/magnifier16.png"), tr("Original size")), &QAction::triggered,
            this, &View::on_originalSize_triggered);
    orvek::qt::execMenu(menu, event->globalPos());
    event->accept();
}

} // namespace schematic
} // namespace sfc
} // namespace wirebench
