/*
 * A QGraphicsView for the laser scenes, with antialiasing, hand-drag panning and wheel zoom
 * anchored under the mouse. fit shows the whole scene rect, and resetMatrix returns to scale 1
 * centred on the scanner.
 */
#include <orvek/qt/laserrangefinder/View.h>

#include <QGraphicsScene>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace orvek {
namespace qt {
namespace laserrangefinder {

View::View(QWidget* parent) : QGraphicsView(parent) { setUp(); }

View::View(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) { setUp(); }

View::~View() = default;

void View::setUp() {
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setBackgroundBrush(Qt::white);
}

// m11 is the horizontal scale; zooming changes both axes by the same factor.
double View::currentScale() const { return transform().m11(); }

void View::fit() {
    if (scene())
        fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
}

void View::resetMatrix() {
    resetTransform();
    centerOn(0, 0);
}

void View::wheelEvent(QWheelEvent* event) {
    // A standard notch is 120 eighths of a degree. Each notch scales by 1.25, so two notches give
    // 1.5625.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    const double factor = std::pow(1.25, notches);
    const double next = currentScale() * factor;
    // Between a hundredth and a hundred times the original size.
    if (next < 0.01 || next > 100)
        return;
    scale(factor, factor);
    event->accept();
}

} // namespace laserrangefinder
} // namespace qt
} // namespace orvek
