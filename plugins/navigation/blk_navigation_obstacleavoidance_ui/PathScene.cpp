/*
 * Keeps the obstacle avoidance values and turns them into scene items. Two PathItems draw the path
 * and the detour anew on each set call, and one red ellipse is moved and resized whenever the pose
 * or the radius changes. overviewItems gathers the items that the dialog's "Show all" fits the
 * view to.
 */
#include "PathScene.h"

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QPen>

namespace obstacleavoidance {

PathScene::PathScene(QObject* parent)
    : QGraphicsScene(parent), pathItems_(*this, 4, 2), detourItems_(*this, 3, 2),
      circle_(addEllipse(QRectF(), QPen(Qt::red), QBrush(Qt::red))) {
    // The circle lies below the path and detour items, which sit at Z 2, so their lines and
    // markers stay visible over it.
    circle_->setZValue(1);
    // Places the circle for the null pose and the default radius 1, which hides it until a pose
    // with a position arrives.
    placeCircle();
}

PathScene::~PathScene() = default;

void PathScene::setPath(const navui::Path& path) {
    path_ = path;
    pathItems_.show(path_);
}

void PathScene::setDetour(const navui::Path& detour) {
    detour_ = detour;
    detourItems_.show(detour_);
}

void PathScene::setPose(const navui::Pose& pose) {
    pose_ = pose;
    placeCircle();
}

void PathScene::setRadius(double radius) {
    radius_ = radius;
    placeCircle();
}

QList<QGraphicsItem*> PathScene::overviewItems() const {
    QList<QGraphicsItem*> items = pathItems_.items();
    for (QGraphicsItem* marker : detourItems_.markers())
        items << marker;
    items << circle_;
    return items;
}

void PathScene::placeCircle() {
    circle_->setPos(navui::scenePoint(pose_));
    // A negative radius draws the circle of its size.
    circle_->setRect(QRectF(-radius_, -radius_, 2 * radius_, 2 * radius_).normalized());
    // A null pose only hides the circle, and its position and size are still updated, so it
    // reappears in the right place when a pose with a position follows.
    circle_->setVisible(!pose_.isNull());
}

} // namespace obstacleavoidance
