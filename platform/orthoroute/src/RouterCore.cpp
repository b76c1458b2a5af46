/*
 * Runs one routing transaction over the core's state. The obstacles are grown by the buffer
 * distance and the connectors to route again are chosen from the areas obstacles left and took. A
 * grid of lines is then built through obstacle corners, connector ends, exits and kept routes, and
 * each chosen connector gets a cheapest path on it. Each searched route enters the grid before the
 * next search, so later connectors see earlier ones. Finally all routes are nudged apart and
 * handed to the callbacks, with the nudged vectors indexed in the id order of the connectors map,
 * which processTransaction and callBack both walk.
 */
#include "RouterCore.h"

#include "Nudging.h"
#include "RouteShape.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace orthoroute::detail {

namespace {

/// Above this many grid nodes the search would take too much memory: routes then ignore obstacles.
constexpr std::size_t largestGrid = 3000000;

/// Extra cost per unit of length inside an obstacle, for routes that cannot keep out.
constexpr double insideObstacleCost = 10.0;

/// Whether the route runs through the open interior of the box.
bool runsThrough(const std::vector<Point>& route, const Box& box) {
    for (std::size_t k = 0; k + 1 < route.size(); ++k)
        if (entersBox(route[k], route[k + 1], box))
            return true;
    return false;
}

/// Whether a bend or an end of the route lies on or inside the box.
bool bendsIn(const std::vector<Point>& route, const Box& box) {
    // The box is treated as closed here, so a bend or an end lying exactly on its edge counts.
    for (const Point& p : route)
        if (box.x1 <= p.x && p.x <= box.x2 && box.y1 <= p.y && p.y <= box.y2)
            return true;
    return false;
}

} // namespace

unsigned RouterCore::takeId(unsigned requested) {
    // Shapes and connectors share one id space, so an id taken by either is refused for the other.
    auto used = [&](unsigned id) { return shapes.count(id) != 0 || connectors.count(id) != 0; };
    if (requested != 0) {
        if (used(requested))
            throw std::invalid_argument("object id " + std::to_string(requested) + " is already in use");
        return requested;
    }
    // With nextId 1 and ids 1 and 2 in use, 3 is returned and nextId becomes 4; the test for 0
    // skips it once nextId wraps around.
    while (nextId == 0 || used(nextId))
        ++nextId;
    return nextId++;
}

std::vector<Point> RouterCore::route(const Connector& connector) {
    const Point source = connector.source.point();
    const Point destination = connector.destination.point();
    const Dir leaving = leavingDir(connector.source.direction());
    const Dir entering = enteringDir(connector.destination.direction());
    const Point& sourceExit = connector.sourceExit;
    const Point& destinationExit = connector.destinationExit;

    std::vector<Point> route;
    // The grid search runs only when both exits lie on grid lines; otherwise route stays empty and
    // the fallback below takes over.
    const bool onGrid = grid_.column(sourceExit.x) >= 0 && grid_.row(sourceExit.y) >= 0 &&
                        grid_.column(destinationExit.x) >= 0 && grid_.row(destinationExit.y) >= 0;
    if (onGrid) {
        SearchRequest request;
        request.startColumn = grid_.column(sourceExit.x);
        request.startRow = grid_.row(sourceExit.y);
        request.startDir = leaving;
        // The start may bend when the exit point lies away from the source, and the goal likewise.
        request.startMayBend = sourceExit != source;
        request.goalColumn = grid_.column(destinationExit.x);
        request.goalRow = grid_.row(destinationExit.y);
        request.goalDir = entering;
        request.goalMayBend = destinationExit != destination;
        // With the same leaving and entering direction and distinct ends, a path of no grid moves
        // already joins them.
        request.emptyPathIsRoute = leaving == entering && source != destination;
        request.costs.bend = parameters.bend;
        request.costs.crossing = connector.hateCrossings ? parameters.crossing : 0.0;
        request.costs.sharedPath = parameters.sharedPath;
        request.costs.reverse = parameters.reverse;
        request.costs.sharedAtEnds = parameters.sharedAtEnds;
        // The first search runs with an inside-obstacle cost of -1; when it finds nothing, a
        // second search may cross obstacles at 10 per unit of length.
        request.costs.insideObstacle = -1.0;
        std::vector<int> nodes;
        bool found = search_.find(grid_, request, nodes);
        if (!found) {
            request.costs.insideObstacle = insideObstacleCost;
            found = search_.find(grid_, request, nodes);
        }
        if (found) {
            route.push_back(source);
            route.push_back(sourceExit);
            for (int node : nodes)
                route.emplace_back(grid_.x(node % grid_.columns()), grid_.y(node / grid_.columns()));
            route.push_back(destinationExit);
            route.push_back(destination);
            simplify(route);
        }
    }
    // Any route that is empty, because the grid lacks the exits or no path was found, or is not
    // well formed is replaced by a plain route. Its stub is 10 + buffer, so a buffer of 4 gives
    // stubs of 14.
    if (!isWellFormed(route, source, leaving, destination, entering)) {
        const double stub = 10.0 + parameters.buffer;
        route = plainRoute(source, leaving, destination, entering, stub);
    }
    return route;
}

bool RouterCore::processTransaction() {
    // Returns false when called from a callback of a running transaction or when nothing is
    // queued.
    if (inTransaction || !queued)
        return false;
    const FlagGuard guard(inTransaction);
    // queued is cleared before any work, so changes a callback makes later in this transaction
    // stay queued for the next one.
    queued = false;

    std::vector<Box> obstacles;
    obstacles.reserve(shapes.size());
    for (const auto& entry : shapes)
        obstacles.push_back(Box::of(entry.second->rectangle()).grown(parameters.buffer));
    std::vector<Box> left, taken;
    for (const Box& area : leftAreas)
        left.push_back(area.grown(parameters.buffer));
    for (const Box& area : takenAreas)
        taken.push_back(area.grown(parameters.buffer));
    leftAreas.clear();
    takenAreas.clear();

    std::vector<Connector*> toRoute, kept;
    chooseConnectors(left, taken, toRoute, kept);
    if (!toRoute.empty())  // the grid serves the search alone
        buildGrid(obstacles, kept);

    // Where routes change, the nudging of the last transaction cannot be taken up again; near obstacles that moved
    // and new routes the routes are spread again.
    std::vector<Box> changedForNudging = left;
    changedForNudging.insert(changedForNudging.end(), taken.begin(), taken.end());
    // newForNudging is copied before the vacated areas are added, so it holds only left and taken
    // areas plus the new routes.
    std::vector<Box> newForNudging = changedForNudging;
    changedForNudging.insert(changedForNudging.end(), vacatedAreas.begin(), vacatedAreas.end());
    vacatedAreas.clear();
    auto addSegments = [&](const std::vector<Point>& points, std::vector<Box>& areas) {
        for (std::size_t k = 0; k + 1 < points.size(); ++k)
            areas.push_back(boxOf(points[k], points[k + 1]));
    };
    for (Connector* c : toRoute) {
        // The old searched and shown segments are marked changed, so nudging is redone where the
        // route used to run.
        addSegments(c->route, changedForNudging);
        addSegments(c->display.ps, changedForNudging);
        c->route = route(*c);
        c->stamp = meetingCounts_.newStamp();
        c->rerouted = true;
        addSegments(c->route, changedForNudging);
        addSegments(c->route, newForNudging);
        // Entering the route now lets the searches later in this loop charge for sharing or
        // crossing it.
        grid_.addRoute(c->route);
    }

    std::vector<std::vector<Point>> nudged;
    std::vector<const std::vector<Point>*> previous;
    std::vector<std::uint32_t> stamps;
    nudged.reserve(connectors.size());
    stamps.reserve(connectors.size());
    for (const auto& entry : connectors) {
        Connector& c = *entry.second;
        nudged.push_back(c.route);
        stamps.push_back(c.stamp);
        // Rerouted or never-shown connectors get no previous route, so the nudger places them
        // afresh.
        previous.push_back(c.rerouted || c.display.empty() ? nullptr : &c.display.ps);
        c.rerouted = false;
    }
    // All three vectors follow the map's id order, which callBack relies on when it indexes
    // nudged.
    Nudger nudger(nudged, stamps, meetingCounts_, obstacles, parameters.nudging, parameters.nudgeNearEnds);
    nudger.reuse(std::move(previous), std::move(changedForNudging), std::move(newForNudging));
    nudger.run();

    callBack(nudged);
    return true;
}

void RouterCore::chooseConnectors(const std::vector<Box>& left, const std::vector<Box>& taken,
                                  std::vector<Connector*>& toRoute, std::vector<Connector*>& kept) {
    for (const auto& entry : connectors) {
        Connector* c = entry.second;
        // A connector with no route yet, or with needsRoute set, or any connector after a
        // parameter change, is rerouted without the area tests.
        bool again = routeAll || c->needsRoute || c->route.empty();
        if (!again && !(left.empty() && taken.empty())) {
            // The route's bounding box is compared first as a cheap filter before the segment and
            // bend tests.
            const Box bounds = boundsOf(c->route);
            for (const Box& area : taken)
                again = again || (bounds.touches(area) && runsThrough(c->route, area));
            for (const Box& area : left)
                again = again || (bounds.touches(area) && bendsIn(c->route, area));
        }
        (again ? toRoute : kept).push_back(c);
        // needsRoute is cleared for kept connectors too, since their request is settled by this
        // choice.
        c->needsRoute = false;
    }
    routeAll = false;
}

void RouterCore::buildGrid(const std::vector<Box>& obstacles, const std::vector<Connector*>& kept) {
    std::vector<double> xs, ys;
    std::vector<Point> generators;  // the points the visible lines start from
    auto addPoint = [&](const Point& p) {
        xs.push_back(p.x);
        ys.push_back(p.y);
        generators.push_back(p);
    };
    for (const Box& box : obstacles) {
        // A grown box without interior adds no corners, and so no lines.
        if (box.hasInterior())
            for (const Point& corner : {Point(box.x1, box.y1), Point(box.x2, box.y1), Point(box.x1, box.y2),
                                        Point(box.x2, box.y2)})
                addPoint(corner);
    }
    const EndObstacles ends(obstacles);
    for (const auto& entry : connectors) {
        Connector& c = *entry.second;
        // Exits are recomputed for every connector, kept ones included, and route() reads them
        // from the Connector.
        c.sourceExit = ends.exitPoint(c.source.point(), c.source.direction());
        c.destinationExit = ends.exitPoint(c.destination.point(), c.destination.direction());
        addPoint(c.source.point());
        addPoint(c.destination.point());
        addPoint(c.sourceExit);
        addPoint(c.destinationExit);
    }
    for (const Connector* c : kept) {  // lines, so that the routes kept can be entered, but no generators
        for (const Point& p : c->route) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
    }
    if (!xs.empty()) {
        const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
        const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
        // With xs from 0 to 100 and a buffer of 5, the margin is 30 and the frame runs from -30 to
        // 130.
        const double margin = 20.0 + 2 * parameters.buffer;  // room for a route around everything
        const double x1 = *minX - margin, y1 = *minY - margin, x2 = *maxX + margin, y2 = *maxY + margin;
        for (const Point& corner : {Point(x1, y1), Point(x2, y1), Point(x1, y2), Point(x2, y2)})
            addPoint(corner);
    }
    for (std::vector<double>* values : {&xs, &ys}) {
        // Sorting and removing duplicates leaves one grid line per coordinate.
        std::sort(values->begin(), values->end());
        values->erase(std::unique(values->begin(), values->end()), values->end());
    }
    // With 2000 distinct xs and 2000 ys, 4,000,000 nodes exceed the limit, so the grid is built
    // empty and route() falls back to plain routes.
    if (xs.size() * ys.size() <= largestGrid)
        grid_.build(std::move(xs), std::move(ys), obstacles, generators);
    else
        grid_.build({}, {}, {}, {});
    // Kept routes are entered after the build, so the searches of this transaction pay for sharing
    // or crossing them.
    for (const Connector* c : kept)
        grid_.addRoute(c->route);
}

void RouterCore::callBack(std::vector<std::vector<Point>>& nudged) {
    std::vector<unsigned> changedIds;
    std::size_t index = 0;
    for (const auto& entry : connectors) {
        Connector& c = *entry.second;
        std::vector<Point>& points = nudged[index++];
        // endsSet forces a callback even when the points are equal; swap moves the nudged points
        // into the display and leaves the old ones in nudged.
        if (c.endsSet || points != c.display.ps) {
            c.display.ps.swap(points);
            changedIds.push_back(c.id);
        }
        c.endsSet = false;
    }
    // Callbacks run only after every display is updated, so each callback sees all the new routes.
    // Each id is looked up again because an earlier callback may have deleted that connector.
    for (unsigned id : changedIds) {
        const auto found = connectors.find(id);  // a callback before may have deleted it
        if (found != connectors.end() && found->second->callback)
            found->second->callback(found->second->callbackData);
    }
}

} // namespace orthoroute::detail
