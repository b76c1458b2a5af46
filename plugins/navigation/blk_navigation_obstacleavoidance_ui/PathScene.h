#pragma once

#include <navui/PathItems.h>

#include <QGraphicsScene>
#include <QList>

class QGraphicsEllipseItem;
class QGraphicsItem;

namespace obstacleavoidance {

/// The obstacle avoidance as a drawing: the path (a line through its way points with a black circle of radius 4 at
/// each, Z 2), the detour (a line with circles of radius 3, Z 2) and a red circle of the radius around the pose
/// (Z 1), shown while the pose has a position. A pose's position (x, y) is drawn at (x, -y). The pose starts as the
/// null pose and the radius at 1.
class PathScene : public QGraphicsScene {
public:
    explicit PathScene(QObject* parent = nullptr);
    ~PathScene() override;

    /// Keeps the path (the detour) and draws it anew.
    void setPath(const navui::Path& path);
    void setDetour(const navui::Path& detour);
    /// Keeps the pose (the radius) and draws the circle anew.
    void setPose(const navui::Pose& pose);
    void setRadius(double radius);

    const navui::Pose& pose() const { return pose_; }
    double radius() const { return radius_; }

    /// What "Show all" shows: the path's line and markers, the detour's markers and the circle.
    QList<QGraphicsItem*> overviewItems() const;

private:
    void placeCircle();

    navui::Path path_;
    navui::Path detour_;
    navui::Pose pose_;
    double radius_ = 1.0;
    navui::PathItems pathItems_;
    navui::PathItems detourItems_;
    QGraphicsEllipseItem* circle_;
};

} // namespace obstacleavoidance
