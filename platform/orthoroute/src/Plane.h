#pragma once

#include <orthoroute/ConnEnd.h>
#include <orthoroute/Geometry.h>

#include <algorithm>
#include <vector>

namespace orthoroute::detail {

/// The four directions of travel, clockwise on the screen (y grows downwards).
enum Dir : int { East = 0, South = 1, West = 2, North = 3 };

inline Dir opposite(Dir d) { return Dir((d + 2) & 3); }
inline int stepX(Dir d) { return d == East ? 1 : d == West ? -1 : 0; }
inline int stepY(Dir d) { return d == South ? 1 : d == North ? -1 : 0; }

/// The direction in which a route moves when it leaves a source end attaching on side.
inline Dir leavingDir(ConnDirFlag side) { return side == ConnDirLeft ? West : East; }
/// The direction in which a route moves when it enters a destination end attaching on side.
inline Dir enteringDir(ConnDirFlag side) { return side == ConnDirLeft ? East : West; }

/// The direction from a to b of a segment of positive length on an axis (East for anything else on a row).
inline Dir segmentDir(const Point& a, const Point& b) {
    if (a.y == b.y)
        return b.x >= a.x ? East : West;
    return b.y > a.y ? South : North;
}

/// An axis-parallel box with x1 <= x2 and y1 <= y2. Routes keep out of its open interior; its border is free.
struct Box {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;

    static Box of(const Rectangle& rectangle) {
        const Point& a = rectangle.topLeft();
        const Point& b = rectangle.bottomRight();
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    Box grown(double distance) const { return {x1 - distance, y1 - distance, x2 + distance, y2 + distance}; }
    bool hasInterior() const { return x1 < x2 && y1 < y2; }
    bool holds(const Point& p) const { return x1 < p.x && p.x < x2 && y1 < p.y && p.y < y2; }
    bool touches(const Box& other) const {
        return x1 <= other.x2 && other.x1 <= x2 && y1 <= other.y2 && other.y1 <= y2;
    }
};

/// Whether the axis-parallel segment from a to b has a point in the open interior of box.
inline bool entersBox(const Point& a, const Point& b, const Box& box) {
    if (a.y == b.y) {
        if (!(box.y1 < a.y && a.y < box.y2))
            return false;
        return std::max(std::min(a.x, b.x), box.x1) < std::min(std::max(a.x, b.x), box.x2) ||
               (a.x == b.x && box.x1 < a.x && a.x < box.x2);
    }
    if (!(box.x1 < a.x && a.x < box.x2))
        return false;
    return std::max(std::min(a.y, b.y), box.y1) < std::min(std::max(a.y, b.y), box.y2);
}

/// The smallest box holding both points.
inline Box boxOf(const Point& a, const Point& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

/// The smallest box holding the points.
inline Box boundsOf(const std::vector<Point>& points) {
    Box box{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const Point& p : points) {
        box.x1 = std::min(box.x1, p.x);
        box.y1 = std::min(box.y1, p.y);
        box.x2 = std::max(box.x2, p.x);
        box.y2 = std::max(box.y2, p.y);
    }
    return box;
}

} // namespace orthoroute::detail
