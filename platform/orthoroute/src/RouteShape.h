#pragma once

#include "Plane.h"

#include <vector>

namespace orthoroute::detail {

/// The obstacles of one transaction, ordered so that those that may hold a point are found without reading all.
class EndObstacles {
public:
    explicit EndObstacles(const std::vector<Box>& obstacles);

    /// Where a route attached at end on side leaves the obstacles that hold end: the farthest border of those
    /// obstacles on that side of end, on end's row; end itself when no obstacle holds it. Routes attach on the left
    /// or the right only, so they leave horizontally.
    Point exitPoint(const Point& end, ConnDirFlag side) const;

private:
    std::vector<Box> byLeft_;  ///< the obstacles with an interior (no other holds a point), by their left sides
    double widest_ = 0.0;      ///< the greatest width among them
};

/// Drops repeated points and the middle point of two consecutive segments that run the same way.
void simplify(std::vector<Point>& route);

/// Whether route runs from source to destination by segments that are horizontal or vertical, of positive length
/// and at right angles to their neighbours, the first moving in direction leaving and the last in entering.
bool isWellFormed(const std::vector<Point>& route, const Point& source, Dir leaving, const Point& destination,
                  Dir entering);

/// A well-formed route from source to destination that ignores every obstacle: straight legs of length stub (> 0)
/// at both ends joined by at most three segments.
std::vector<Point> plainRoute(const Point& source, Dir leaving, const Point& destination, Dir entering, double stub);

} // namespace orthoroute::detail
