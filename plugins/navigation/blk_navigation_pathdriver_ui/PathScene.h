#pragma once

#include <navui/PathItems.h>

#include <QGraphicsScene>
#include <QList>

class QGraphicsEllipseItem;
class QGraphicsItem;

namespace pathdriver {

/// The path driver's path as a drawing: the path (a line through its way points and a small black circle at each,
/// Z 0), the robot (a translucent blue circle of radius 8, Z 3, with a darker wedge of 60 degrees pointing along its
/// orientation, Z 4) and the current target (a red circle of radius 6, Z 1). A pose's position (x, y) is drawn at
/// (x, -y).
///
/// The robot is shown while its pose has a position, the wedge while it also has an orientation; the target while
/// its pose has a position. The robot and target poses start as the null pose, so both start hidden.
class PathScene : public QGraphicsScene {
public:
    explicit PathScene(QObject* parent = nullptr);
    ~PathScene() override;

    /// Keeps the path and draws it anew.
    void setPath(const navui::Path& path);
    /// Keeps the robot's pose and places the robot there.
    void setRobotPose(const navui::Pose& pose);
    /// Keeps the target's pose and places the target there.
    void setTargetPose(const navui::Pose& pose);

    const navui::Path& path() const { return path_; }
    const navui::Pose& robotPose() const { return robotPose_; }
    const navui::Pose& targetPose() const { return targetPose_; }

    QGraphicsItem* robotMarker() const;
    /// What "Show all" shows: the path's line and markers, the robot and the target.
    QList<QGraphicsItem*> overviewItems() const;

private:
    void placeRobot();

    navui::Path path_;
    navui::Pose robotPose_;
    navui::Pose targetPose_;
    navui::PathItems pathItems_;
    QGraphicsEllipseItem* robot_;
    QGraphicsEllipseItem* wedge_;
    QGraphicsEllipseItem* target_;
};

} // namespace pathdriver
