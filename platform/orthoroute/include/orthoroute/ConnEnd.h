#pragma once

#include <orthoroute/Geometry.h>

namespace orthoroute {

/// The side of its end point on which a route attaches. A source end with ConnDirRight makes the route leave the
/// point moving right; a destination end with ConnDirLeft makes it enter the point from the left, moving right.
enum ConnDirFlag : unsigned {
    ConnDirLeft = 4,
    ConnDirRight = 8,
};

/// One end of a connector: a point and the side on which the route attaches there.
class ConnEnd {
public:
    /// Throws std::invalid_argument when direction is not one of the enumerators.
    ConnEnd(const Point& point, ConnDirFlag direction);

    const Point& point() const { return point_; }
    ConnDirFlag direction() const { return direction_; }

    bool operator==(const ConnEnd& other) const { return point_ == other.point_ && direction_ == other.direction_; }
    bool operator!=(const ConnEnd& other) const { return !(*this == other); }

private:
    Point point_;
    ConnDirFlag direction_;
};

} // namespace orthoroute
