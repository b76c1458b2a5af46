/*
 * Builds and checks axis-parallel routes given as point lists. EndObstacles keeps the obstacles
 * that have an interior, sorted by left side, so exitPoint scans back only over those that could
 * hold an end and returns where a horizontal route clears them. plainRoute fixes a shape that
 * ignores obstacles and passes it through simplify; isWellFormed checks a route's segments and end
 * directions.
 */
#include "RouteShape.h"

#include <algorithm>
#include <cmath>

namespace orthoroute::detail {

namespace {

// True only for three points on one row or column where b to c keeps the sign of a to b, so a
// spike that turns back stays.
bool sameWay(const Point& a, const Point& b, const Point& c) {
    if (a.y == b.y && b.y == c.y)
        return (b.x - a.x > 0) == (c.x - b.x > 0);
    if (a.x == b.x && b.x == c.x)
        return (b.y - a.y > 0) == (c.y - b.y > 0);
    return false;
}

} // namespace

EndObstacles::EndObstacles(const std::vector<Box>& obstacles) {
    for (const Box& box : obstacles) {
        if (box.hasInterior()) {
            byLeft_.push_back(box);
            widest_ = std::max(widest_, box.x2 - box.x1);
        }
    }
    std::sort(byLeft_.begin(), byLeft_.end(), [](const Box& a, const Box& b) { return a.x1 < b.x1; });
}

Point EndObstacles::exitPoint(const Point& end, ConnDirFlag side) const {
    Point exit = end;
    // An obstacle holds end only when its left side lies left of end, by less than the widest obstacle's width (one
    // more spares the rounding of the subtraction). The borders found are the same in any order.
    const double farthest = end.x - widest_ - 1.0;
    // The boxes before this have x1 < end.x, the only ones whose open interior can reach end; the
    // scan walks left from here.
    auto it = std::lower_bound(byLeft_.begin(), byLeft_.end(), end.x,
                               [](const Box& box, double x) { return box.x1 < x; });
    while (it != byLeft_.begin()) {
        const Box& box = *--it;
        // Such a box has x2 < end.x, as do all before it, so none can hold end.
        if (box.x1 < farthest)
            break;
        if (box.holds(end))
            exit.x = side == ConnDirLeft ? std::min(exit.x, box.x1) : std::max(exit.x, box.x2);
    }
    return exit;
}

void simplify(std::vector<Point>& route) {
    std::vector<Point> out;
    out.reserve(route.size());
    for (const Point& p : route) {
        if (!out.empty() && out.back() == p)
            continue;
        // Replacing the last point extends the run: (0,0),(2,0),(5,0) becomes (0,0),(5,0).
        if (out.size() >= 2 && sameWay(out[out.size() - 2], out.back(), p))
            out.back() = p;
        else
            out.push_back(p);
    }
    route.swap(out);
}

bool isWellFormed(const std::vector<Point>& route, const Point& source, Dir leaving, const Point& destination,
                  Dir entering) {
    if (route.size() < 2 || route.front() != source || route.back() != destination)
        return false;
    for (std::size_t k = 0; k + 1 < route.size(); ++k) {
        const Point& a = route[k];
        const Point& b = route[k + 1];
        if (a == b || (a.x != b.x && a.y != b.y))
            return false;
        if (k > 0 && ((route[k - 1].y == a.y) == (a.y == b.y)))
            return false;  // not at a right angle to the segment before
    }
    return segmentDir(route[0], route[1]) == leaving &&
           segmentDir(route[route.size() - 2], route.back()) == entering;
}

std::vector<Point> plainRoute(const Point& source, Dir leaving, const Point& destination, Dir entering,
                              double stub) {
    const int sx = stepX(leaving);
    const int ex = stepX(entering);
    std::vector<Point> route;
    // With both moving East, (0,0) to (10,5) gives middle 5 and the route
    // (0,0),(5,0),(5,5),(10,5).
    const double middle = source.x + (destination.x - source.x) / 2;
    if (sx == ex && (destination.x - source.x) * sx > 0 && source.y == destination.y) {
        route = {source, destination};
    } else if (sx == ex && (middle - source.x) * sx > 0 && (destination.x - middle) * sx > 0) {
        route = {source, {middle, source.y}, {middle, destination.y}, destination};
    } else {
        double outX = source.x + sx * stub;
        const double inX = destination.x - ex * stub;
        // Equal stubs would give a zero-length middle run; doubling the out stub keeps the
        // vertical legs apart.
        if (outX == inX)
            outX = source.x + sx * 2 * stub;
        double middleY = source.y + (destination.y - source.y) / 2;
        // A middle row on an end's row would leave a zero-length leg: (10,0) East to (0,0)
        // entering East with stub 2 gives (10,0),(12,0),(12,2),(-2,2),(-2,0),(0,0).
        if (middleY == source.y || middleY == destination.y)
            middleY = std::max(source.y, destination.y) + stub;
        route = {source, {outX, source.y}, {outX, middleY}, {inX, middleY}, {inX, destination.y}, destination};
    }
    simplify(route);
    return route;
}

} // namespace orthoroute::detail
