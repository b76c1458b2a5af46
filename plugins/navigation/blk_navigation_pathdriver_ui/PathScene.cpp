/*
 * Draws the path driver's path, robot and current target as items of one graphics scene. The
 * constructor creates the robot, its heading wedge and the target as hidden circles with fixed Z
 * values, and the path as a navui::PathItems group. The setters store a pose or path first and
 * then redraw from the stored copy, so the getters always return what is drawn. Each marker is
 * shown only while its stored pose is not null, so poses must come in through the setters.
 */
#include "PathScene.h"

#include <QBrush>
#include <QColor>
#include <QGraphicsEllipseItem>
#include <QPen>
#include <QtMath>

namespace pathdriver {

namespace {

// The ellipse is centred on the item's origin, so setPos places the circle's centre. It starts
// hidden until a pose makes it visible.
QGraphicsEllipseItem* circle(QGraphicsScene& scene, qreal radius, const QColor& pen, const QColor& brush, qreal z) {
    QGraphicsEllipseItem* item = scene.addEllipse(-radius, -radius, 2 * radius, 2 * radius, QPen(pen), QBrush(brush));
    item->setZValue(z);
    item->hide();
    return item;
}

// An alpha of 127 makes the colour about half transparent, so the path stays visible under the
// robot.
QColor translucent(Qt::GlobalColor color) {
    QColor translucent(color);
    translucent.setAlpha(127);
    return translucent;
}

} // namespace

PathScene::PathScene(QObject* parent)
    : QGraphicsScene(parent), pathItems_(*this, 4, 0),
      robot_(circle(*this, 8, translucent(Qt::blue), translucent(Qt::blue), 3)),
      wedge_(circle(*this, 8, translucent(Qt::darkBlue), translucent(Qt::darkBlue), 4)),
      target_(circle(*this, 6, Qt::red, Qt::red, 1)) {
    // From 30 degrees to the right of the orientation to 30 degrees to the left, in sixteenths of a degree.
    wedge_->setStartAngle(-480);
    // With this span, the full circle of radius 8 becomes a 60 degree pie slice drawn over the
    // robot circle.
    wedge_->setSpanAngle(960);
}

PathScene::~PathScene() = default;

void PathScene::setPath(const navui::Path& path) {
    path_ = path;
    pathItems_.show(path_);
}

void PathScene::setRobotPose(const navui::Pose& pose) {
    robotPose_ = pose;
    placeRobot();
}

void PathScene::setTargetPose(const navui::Pose& pose) {
    targetPose_ = pose;
    target_->setPos(navui::scenePoint(targetPose_));
    target_->setVisible(!targetPose_.isNull());
}

QGraphicsItem* PathScene::robotMarker() const { return robot_; }

QList<QGraphicsItem*> PathScene::overviewItems() const {
    QList<QGraphicsItem*> items = pathItems_.items();
    items << robot_ << target_;
    return items;
}

void PathScene::placeRobot() {
    const QPointF at = navui::scenePoint(robotPose_);
    robot_->setPos(at);
    robot_->setVisible(!robotPose_.isNull());
    // Without an orientation the wedge keeps its old position and rotation, but the next line
    // hides it.
    if (robotPose_.hasOrientation()) {
        wedge_->setPos(at);
        // The scene's y points down, so a turn counter-clockwise on the floor is a negative rotation here.
        wedge_->setRotation(qRadiansToDegrees(-static_cast<qreal>(robotPose_.orientation())));
    }
    // The wedge needs both a position and an orientation, so a position-only pose shows the robot
    // without its heading.
    wedge_->setVisible(robotPose_.hasOrientation() && !robotPose_.isNull());
}

} // namespace pathdriver
