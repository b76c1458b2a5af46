/*
 * Draws a laser scan top-down in a QGraphicsScene: range rings with cross-hairs, a translucent fan
 * through the valid points, a dot per point and an arrow for the scanner, stacked by z value.
 * setScan stores the scan, and rebuild regenerates every item, sizes the scene to the farthest
 * range, then calls scanChanged. AnalysisScene adds a wedge-shaped window and a distance arc,
 * which it redraws when its angle, opening or distance change and, through scanChanged, after each
 * rebuild.
 */
#include <orvek/qt/laserrangefinder/AnalysisScene.h>
#include <orvek/qt/laserrangefinder/Scene.h>

#include <QBrush>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace orvek {
namespace qt {
namespace laserrangefinder {

namespace {

/// The dots' radius in scene units.
constexpr double dotRadius = 2.0;

bool isValid(float range, const orvek::core::LaserScanMessage& scan) {
    // A range counts only if it is finite, positive and not below range_min; range_max sets an
    // upper bound only when it is positive.
    return std::isfinite(range) && range > 0 && range >= scan.range_min &&
           !(scan.range_max > 0 && range > scan.range_max);
}

/// A cosmetic pen (its width in pixels whatever the view's scale).
QPen cosmetic(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

Scene::Scene(QObject* parent) : QGraphicsScene(parent) {
    rings_ = addPath(QPainterPath(), cosmetic(QColor(200, 200, 200), 1));
    fan_ = addPolygon(QPolygonF(), QPen(Qt::NoPen), QBrush(QColor(90, 160, 230, 70)));
    dots_ = addPath(QPainterPath(), QPen(Qt::NoPen), QBrush(QColor(20, 80, 180)));
    scanner_ = addPolygon(QPolygonF(), cosmetic(Qt::black, 1), QBrush(QColor(240, 140, 30)));
    rings_->setZValue(0);
    fan_->setZValue(1);
    dots_->setZValue(3);
    scanner_->setZValue(4);
    rebuild();
}

Scene::~Scene() = default;

QPointF Scene::toScene(double angle, double range) {
    // The scanner's frame has x ahead and y to the left; ahead is up on the screen.
    return QPointF(-range * std::sin(angle) * pixelsPerMetre, -range * std::cos(angle) * pixelsPerMetre);
}

void Scene::setScan(const orvek::core::LaserScanMessage& scan) {
    scan_ = scan;
    rebuild();
}

void Scene::scanChanged() {}

void Scene::rebuild() {
    // The fan starts at the scanner's origin, so it forms one polygon from the scanner through the
    // points in scan order.
    points_.clear();
    QPolygonF fan;
    fan << QPointF(0, 0);
    QPainterPath dots;
    // Starting from a finite positive range_max lets the rings cover the scanner's stated reach
    // even when every point is closer.
    double farthest = scan_.range_max > 0 && std::isfinite(scan_.range_max) ? scan_.range_max : 0.0;
    const std::size_t count = scan_.ranges.size();
    for (std::size_t i = 0; i < count; ++i) {
        const float range = scan_.ranges[i];
        if (!isValid(range, scan_))
            continue;
        // Beam i lies at angle_min + i * angle_increment radians.
        const double angle = static_cast<double>(scan_.angle_min) + static_cast<double>(i) * scan_.angle_increment;
        if (!std::isfinite(angle))
            continue;
        const QPointF point = toScene(angle, range);
        points_ << point;
        fan << point;
        dots.addEllipse(point, dotRadius, dotRadius);
        farthest = std::max(farthest, static_cast<double>(range));
    }
    // Rounded up to whole metres and at least 1, so a farthest point of 3.2 m gives reach 4.
    reach_ = std::max(1.0, std::ceil(farthest));
    // With no valid point the fan would be the bare origin, so it is cleared instead.
    fan_->setPolygon(points_.isEmpty() ? QPolygonF() : fan);
    dots_->setPath(dots);

    QPainterPath rings;
    // One ring per whole metre up to reach, with at most 100 rings.
    for (int metre = 1; metre <= static_cast<int>(reach_) && metre <= 100; ++metre)
        rings.addEllipse(QPointF(0, 0), metre * pixelsPerMetre, metre * pixelsPerMetre);
    rings.moveTo(0, -reach_ * pixelsPerMetre);
    rings.lineTo(0, reach_ * pixelsPerMetre);
    rings.moveTo(-reach_ * pixelsPerMetre, 0);
    rings.lineTo(reach_ * pixelsPerMetre, 0);
    rings_->setPath(rings);

    // The scanner: a small arrow pointing ahead.
    scanner_->setPolygon(QPolygonF({QPointF(0, -8), QPointF(6, 6), QPointF(0, 3), QPointF(-6, 6)}));

    const double half = reach_ * pixelsPerMetre;
    // A square scene centred on the scanner, reach metres each way.
    setSceneRect(QRectF(-half, -half, 2 * half, 2 * half));
    // scanChanged runs last, once reach_ holds its new value.
    scanChanged();
}

AnalysisScene::AnalysisScene(QObject* parent) : Scene(parent) {
    window_ = addPath(QPainterPath(), cosmetic(QColor(40, 150, 60), 1), QBrush(QColor(60, 200, 90, 60)));
    distanceArc_ = addPath(QPainterPath(), cosmetic(QColor(220, 30, 30), 3));
    window_->setZValue(2);
    distanceArc_->setZValue(5);
    redrawWindow();
}

AnalysisScene::~AnalysisScene() = default;

void AnalysisScene::setAngle(float degrees) {
    angle_ = degrees;
    redrawWindow();
}

void AnalysisScene::setOpeningAngle(float degrees) {
    openingAngle_ = degrees;
    redrawWindow();
}

void AnalysisScene::setDistance(float metres) {
    distance_ = metres;
    redrawWindow();
}

QPainterPath AnalysisScene::windowShape() const { return window_->path(); }

QPainterPath AnalysisScene::distanceShape() const { return distanceArc_->path(); }

void AnalysisScene::scanChanged() {
    // Called from the base's constructor too, before this scene's items exist.
    if (window_)
        redrawWindow();
}

void AnalysisScene::redrawWindow() {
    // Qt's arcs start at 3 o'clock and turn counter-clockwise on the screen; the scan's angle 0 points up.
    const double opening = std::isfinite(openingAngle_) ? std::min(360.0, static_cast<double>(openingAngle_)) : 0.0;
    // Angles are degrees. With angle 30 and opening 60, centre is 120 and start 90, so the wedge
    // spans 90° to 150° in Qt's convention, which is 30° left of up.
    const double centre = std::isfinite(angle_) ? 90.0 + angle_ : 90.0;
    const double start = centre - opening / 2;

    QPainterPath window;
    if (opening > 0) {
        // The wedge reaches out to the outermost ring.
        const double radius = reach() * pixelsPerMetre;
        const QRectF circle(-radius, -radius, 2 * radius, 2 * radius);
        window.moveTo(0, 0);
        window.arcTo(circle, start, opening);
        window.closeSubpath();
    }
    window_->setPath(window);

    QPainterPath arc;
    if (std::isfinite(distance_) && distance_ > 0) {
        const double radius = distance_ * pixelsPerMetre;
        const QRectF circle(-radius, -radius, 2 * radius, 2 * radius);
        // Without a window the distance is drawn as a short mark straight along the angle.
        const double sweep = opening > 0 ? opening : 10.0;
        const double from = opening > 0 ? start : centre - sweep / 2;
        // arcMoveTo starts the subpath on the circle, so no line runs from the origin to the arc.
        arc.arcMoveTo(circle, from);
        arc.arcTo(circle, from, sweep);
    }
    distanceArc_->setPath(arc);
}

} // namespace laserrangefinder
} // namespace qt
} // namespace orvek
