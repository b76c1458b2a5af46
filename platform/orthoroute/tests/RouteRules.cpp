/*
 * Checks the router's routes against rules stated apart from the router, and wraps a router in a
 * Scene that drives it and counts its callbacks. shapeFault and areaFault each return a message
 * for the first broken rule, or an empty string when none is broken. Scene::faults runs both over
 * every connector in its list. It runs areaFault only once the shape is right, because areaFault
 * trims the end segments on the assumption that they run horizontally to the right. crossings and
 * meetings compare two routes segment by segment. Scene keeps the shapes and connectors it made in
 * its own lists, plus one Tag per connector whose address is the callback data; process clears the
 * counts before each transaction, so calls() covers only the latest one.
 */
#include "RouteRules.h"

#include <Layout.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <sstream>

namespace orthoroute::testing {

namespace {

// Formats a point as "(x, y)" with the stream's default precision, for the fault messages.
std::string text(const Point& p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

// Strict comparisons throughout, so a point on the border is not inside: with x1 = 0 and x2 = 10,
// a point at x = 10 is not held.
bool holds(const Area& area, const Point& p) {
    return area.x1 < p.x && p.x < area.x2 && area.y1 < p.y && p.y < area.y2;
}

/// Whether the axis-parallel stretch from a to b has a point inside the open area.
bool runsThrough(const Point& a, const Point& b, const Area& area) {
    // The overlap test uses a strict <, so a stretch that only touches the area's edge or corner
    // does not count. For example, a run from x 0 to 5 against an area starting at x 5 gives max 5
    // < min 5, which is false. A zero-length stretch never counts either.
    const double lowX = std::min(a.x, b.x), highX = std::max(a.x, b.x);
    const double lowY = std::min(a.y, b.y), highY = std::max(a.y, b.y);
    // Equal y values make the stretch horizontal; anything else is taken as vertical at a.x.
    if (a.y == b.y)
        return area.y1 < a.y && a.y < area.y2 && std::max(lowX, area.x1) < std::min(highX, area.x2);
    return area.x1 < a.x && a.x < area.x2 && std::max(lowY, area.y1) < std::min(highY, area.y2);
}

// A point is a box with x1 == x2 and y1 == y2, so the touching tests in meetings treat points and
// stretches alike.
struct Piece {  // a point or an axis-parallel stretch, as a closed box
    double x1, y1, x2, y2;
};

} // namespace

// min and max put the corners in order, so either corner order gives the same area. Example:
// (0,0)-(10,5) with buffer 4 gives -4,-4 to 14,9.
Area grownArea(const Rectangle& rectangle, double buffer) {
    const Point a = rectangle.topLeft(), b = rectangle.bottomRight();
    return {std::min(a.x, b.x) - buffer, std::min(a.y, b.y) - buffer, std::max(a.x, b.x) + buffer,
            std::max(a.y, b.y) + buffer};
}

// The checks run in order and the first one broken is reported, so a route with a wrong start is
// never checked for slanted segments.
std::string shapeFault(const Polygon& route, const Point& source, const Point& destination) {
    if (route.size() < 2)
        return "fewer than two points";
    if (route.ps.front() != source)
        return "starts at " + text(route.ps.front()) + " instead of " + text(source);
    if (route.ps.back() != destination)
        return "ends at " + text(route.ps.back()) + " instead of " + text(destination);
    // Each pass checks the segment from point k to point k+1.
    for (std::size_t k = 0; k + 1 < route.size(); ++k) {
        const Point& a = route.ps[k];
        const Point& b = route.ps[k + 1];
        if (a == b)
            return "a segment of zero length at " + text(a);
        if (a.x != b.x && a.y != b.y)
            return "a slanted segment from " + text(a) + " to " + text(b);
        // Both segments have already passed the zero-length and slant checks, so "is horizontal"
        // fully describes each one; equal answers mean the same direction. Example:
        // (0,0),(5,0),(9,0) fails at (5,0).
        if (k > 0 && (route.ps[k - 1].y == a.y) == (a.y == b.y))
            return "two segments in one line at " + text(a);
    }
    // The size check above guarantees ps[1] exists. For a two-point route, this test and the one
    // below both apply to the same single segment.
    const Point& second = route.ps[1];
    if (!(second.y == source.y && second.x > source.x))
        return "does not leave the source to the right";
    const Point& beforeLast = route.ps[route.size() - 2];
    if (!(beforeLast.y == destination.y && beforeLast.x < destination.x))
        return "does not enter the destination from the left";
    return {};
}

// Routes with fewer than two points are left to shapeFault.
std::string areaFault(const Polygon& route, const std::vector<Area>& areas) {
    if (route.size() < 2)
        return {};
    const Point source = route.ps.front(), destination = route.ps.back();
    // sourceExit becomes the right edge of the furthest-reaching area that holds the source, and
    // destinationEntry the left edge of the nearest-starting area that holds the destination.
    // Example: a source at (18.5, 0) inside an area from x -16.5 to 27.5 gives sourceExit 27.5.
    double sourceExit = source.x, destinationEntry = destination.x;
    for (const Area& area : areas) {
        if (holds(area, source))
            sourceExit = std::max(sourceExit, area.x2);
        if (holds(area, destination))
            destinationEntry = std::min(destinationEntry, area.x1);
    }
    for (std::size_t k = 0; k + 1 < route.size(); ++k) {
        Point a = route.ps[k], b = route.ps[k + 1];
        if (k == 0) {  // leaves to the right: the part up to the exit is inside its own obstacles
            if (sourceExit >= b.x)
                continue;
            a.x = std::max(a.x, sourceExit);
        }
        // On a one-segment route, a has already been trimmed above. Example: 18.5 to 101.5, with
        // exit 27.5 and entry 92.5, is checked only from 27.5 to 92.5.
        if (k + 2 == route.size()) {  // enters moving right: the part from the entry on is inside its own
            if (destinationEntry <= a.x)
                continue;
            b.x = std::min(b.x, destinationEntry);
        }
        // The first area crossed is reported, and the search stops there.
        for (const Area& area : areas)
            if (runsThrough(a, b, area))
                return "segment " + std::to_string(k) + " from " + text(a) + " to " + text(b) +
                       " runs through the area " + text({area.x1, area.y1}) + "-" + text({area.x2, area.y2});
    }
    return {};
}

// Strict comparisons count only proper crossings inside both segments; shared ends, T-junctions
// and overlapping collinear runs give nothing. Example: from (0,5) to (10,5) against from (4,0) to
// (4,9) counts one, since 0 < 4 < 10 and 0 < 5 < 9.
int crossings(const Polygon& a, const Polygon& b) {
    int count = 0;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        for (std::size_t k = 0; k + 1 < b.size(); ++k) {
            const Point *h1 = &a.ps[i], *h2 = &a.ps[i + 1], *v1 = &b.ps[k], *v2 = &b.ps[k + 1];
            // When a's segment is not horizontal, the roles swap so b's segment is the one tried
            // as horizontal; if neither orientation fits, the pair is skipped.
            if (h1->y != h2->y)
                std::swap(h1, v1), std::swap(h2, v2);
            if (h1->y != h2->y || v1->x != v2->x)
                continue;  // not one horizontal and one vertical
            if (std::min(h1->x, h2->x) < v1->x && v1->x < std::max(h1->x, h2->x) &&
                std::min(v1->y, v2->y) < h1->y && h1->y < std::max(v1->y, v2->y))
                ++count;
        }
    }
    return count;
}

// Gathers the common box of every segment pair, joins boxes that touch or overlap into groups, and
// counts the groups. A shared run over a corner of one route gives two pieces meeting at that
// corner, and so counts as one meeting.
int meetings(const Polygon& a, const Polygon& b) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const Piece sa{std::min(a.ps[i].x, a.ps[i + 1].x), std::min(a.ps[i].y, a.ps[i + 1].y),
                       std::max(a.ps[i].x, a.ps[i + 1].x), std::max(a.ps[i].y, a.ps[i + 1].y)};
        for (std::size_t k = 0; k + 1 < b.size(); ++k) {
            const Piece sb{std::min(b.ps[k].x, b.ps[k + 1].x), std::min(b.ps[k].y, b.ps[k + 1].y),
                           std::max(b.ps[k].x, b.ps[k + 1].x), std::max(b.ps[k].y, b.ps[k + 1].y)};
            // Two axis-parallel segments have in common the intersection of their boxes, if any.
            const Piece common{std::max(sa.x1, sb.x1), std::max(sa.y1, sb.y1), std::min(sa.x2, sb.x2),
                               std::min(sa.y2, sb.y2)};
            // <= keeps contacts at a single point as well as shared stretches.
            if (common.x1 <= common.x2 && common.y1 <= common.y2)
                pieces.push_back(common);
        }
    }
    std::vector<std::size_t> group(pieces.size());
    std::iota(group.begin(), group.end(), 0);
    // Union-find lookup with path compression; the std::function lets the lambda call itself.
    std::function<std::size_t(std::size_t)> find = [&](std::size_t x) {
        return group[x] == x ? x : group[x] = find(group[x]);
    };
    // Each touching pair of pieces links the group root of i under the root of k, comparing every
    // pair of pieces.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t k = i + 1; k < pieces.size(); ++k)
            if (pieces[i].x1 <= pieces[k].x2 && pieces[k].x1 <= pieces[i].x2 && pieces[i].y1 <= pieces[k].y2 &&
                pieces[k].y1 <= pieces[i].y2)
                group[find(i)] = find(k);
    int count = 0;
    // Each group is counted once, at its root.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        count += find(i) == i;
    return count;
}

// Settings come from tools::applyDiagramSettings, the same call routeLayout starts from.
Scene::Scene(bool diagramSettings) {
    if (diagramSettings)
        tools::applyDiagramSettings(router);
}

// The pointer is kept in shapes so that areas() and deleteShape see the obstacle.
ShapeRef* Scene::addShape(const Rectangle& rectangle) {
    shapes.push_back(new ShapeRef(&router, rectangle));
    return shapes.back();
}

// The right and left end directions match what shapeFault requires of every route. Tags live in a
// deque because push_back there keeps existing elements at their addresses, so the pointers passed
// to earlier callbacks stay usable. Tags are never removed, not even on deleteConnector.
ConnRef* Scene::addConnector(const Point& source, const Point& destination) {
    auto* connector = new ConnRef(&router, ConnEnd(source, ConnDirRight), ConnEnd(destination, ConnDirLeft));
    connector->setRoutingType(ConnType_Orthogonal);
    connector->setHateCrossings(true);
    tags_.push_back({this, connector->id()});
    connector->setCallback(&Scene::called, &tags_.back());
    connectors.push_back(connector);
    return connector;
}

// Uses the same end directions as addConnector.
void Scene::setEnds(ConnRef* connector, const Point& source, const Point& destination) {
    connector->setEndpoints(ConnEnd(source, ConnDirRight), ConnEnd(destination, ConnDirLeft));
}

// Removing the connector from the list stops faults() from checking it; the router is then told to
// delete it.
void Scene::deleteConnector(ConnRef* connector) {
    connectors.erase(std::find(connectors.begin(), connectors.end(), connector));
    router.deleteConnector(connector);
}

void Scene::deleteShape(ShapeRef* shape) {
    shapes.erase(std::find(shapes.begin(), shapes.end(), shape));
    router.deleteShape(shape);
}

// The counts are cleared first, so calls() reflects only this transaction's callbacks. The result
// is the router's own, which the tests show is false when nothing was queued.
bool Scene::process() {
    calls_.clear();
    return router.processTransaction();
}

// The buffer is read from the router at each call, so a changed shapeBufferDistance shows in the
// areas.
std::vector<Area> Scene::areas() const {
    std::vector<Area> result;
    for (const ShapeRef* shape : shapes)
        result.push_back(grownArea(shape->rectangle(), router.routingParameter(shapeBufferDistance)));
    return result;
}

// Reports one line per failing connector, naming its id and formatted route. areaFault runs only
// on routes whose shape passed.
std::string Scene::faults(bool checkAreas) const {
    const std::vector<Area> all = areas();
    std::string found;
    for (const ConnRef* connector : connectors) {
        const Polygon& route = connector->displayRoute();
        std::string fault = shapeFault(route, connector->source().point(), connector->destination().point());
        if (fault.empty() && checkAreas)
            fault = areaFault(route, all);
        if (!fault.empty())
            found += "connector " + std::to_string(connector->id()) + " " + tools::formatRoute(route) + ": " +
                     fault + "\n";
    }
    return found;
}

// This static callback receives the Tag as data, counts one call for its id in its scene, and then
// runs onCallback if one is set.
void Scene::called(void* data) {
    const Tag* tag = static_cast<const Tag*>(data);
    ++tag->scene->calls_[tag->id];
    if (tag->scene->onCallback)
        tag->scene->onCallback(tag->id);
}

} // namespace orthoroute::testing
