#pragma once

#include <orthoroute/ConnEnd.h>
#include <orthoroute/ConnRef.h>
#include <orthoroute/Geometry.h>
#include <orthoroute/SavedRoutes.h>
#include <orthoroute/ShapeRef.h>

#include <cstddef>
#include <memory>

namespace orthoroute {

namespace detail {
struct RouterCore;
}

/// The kinds of routing a router does; orthogonal routing is the only one.
enum RouterFlag : unsigned {
    OrthogonalRouting = 2,
};

/// Numeric parameters of a router. Every value is a finite number >= 0; penalties are in scene units of route
/// length.
enum RoutingParameter : unsigned {
    /// Paid once for each stretch of route that runs along another connector's route. Default 0.
    fixedSharedPathPenalty = 4,
    /// Obstacles are grown by this distance on every side before routes keep out of them. Default 0.
    shapeBufferDistance = 6,
    /// The distance at which segments of different connectors sharing a channel are spread apart. Default 4.
    idealNudgingDistance = 7,
    /// Paid for each segment that runs against the direction in which its connector leaves its source. Default 0.
    reverseDirectionPenalty = 8,
    /// Paid for each bend of a route. Default 10.
    bendPenalty = 100,
    /// Paid for each crossing with another route by a connector that hates crossings. Default 50.
    crossingPenalty = 101,
};

/// Switches of a router, all off by default.
enum RoutingOption : unsigned {
    /// Also spread the segments that join the straight legs at a connector's end points (the legs themselves never
    /// move, since end points never do).
    nudgeOrthogonalSegmentsConnectedToShapes = 0,
    /// Also charge the shared-path penalty on the grid edges that touch a connector's own end or exit points.
    penaliseOrthogonalSharedPathsAtConnEnds = 2,
};

/// Routes connectors orthogonally around rectangular obstacles.
///
/// The router owns its obstacles (ShapeRef) and connectors (ConnRef). Every change to them (new objects, moves,
/// deletions, new end points) is only queued; routes are computed in processTransaction and nowhere else. A
/// transaction routes again the connectors that are new or got new end points, those whose routes now run through
/// an obstacle and those that bent where an obstacle has left; it keeps the other routes, spreads apart segments
/// that share a channel, and then calls back each live connector whose route changed or whose ends were set, once,
/// in the order of their ids. A deleted connector is never called back. The same sequence of calls always gives the
/// same routes.
///
/// Every route starts exactly at its source point and ends exactly at its destination point, has only horizontal
/// and vertical segments of positive length, leaves and enters on the sides its ends name and keeps out of the
/// grown obstacles, except for the straight first and last legs inside the obstacles that hold its own end points.
/// When no route can keep out of the obstacles, the route crosses as little of them as it can while keeping the
/// rules on ends and sides.
///
/// Threads: one thread at a time. The callbacks run on the thread of processTransaction and inside it; they may
/// read routes and queue changes (including deleting connectors), which then wait for the next transaction. A
/// processTransaction called from inside a callback does nothing and returns false.
class Router {
public:
    /// Throws std::invalid_argument unless flags contains OrthogonalRouting.
    explicit Router(unsigned flags);
    /// Frees the obstacles and connectors that are still entered.
    ~Router();
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    /// Sets a parameter; routes change at the next transaction, which then routes every connector again. Throws
    /// std::invalid_argument for an unknown parameter or a value that is negative or not finite.
    void setRoutingParameter(RoutingParameter parameter, double value);
    /// Throws std::invalid_argument for an unknown parameter.
    double routingParameter(RoutingParameter parameter) const;

    /// Sets an option; routes change at the next transaction, which then routes every connector again. Throws
    /// std::invalid_argument for an unknown option.
    void setRoutingOption(RoutingOption option, bool value);
    /// Throws std::invalid_argument for an unknown option.
    bool routingOption(RoutingOption option) const;

    /// Gives the obstacle a new rectangle, taken up at the next transaction; the same rectangle again queues
    /// nothing. Throws std::invalid_argument when the shape is not one of this router's or a corner is not finite
    /// or lies beyond ±1e9; nothing changes then.
    void moveShape(ShapeRef* shape, const Rectangle& rectangle);
    /// Removes the obstacle and frees it; routes make use of the space at the next transaction. Throws
    /// std::invalid_argument when the shape is not one of this router's.
    void deleteShape(ShapeRef* shape);
    /// Removes the connector and frees it at once; it is never called back again. Throws std::invalid_argument
    /// when the connector is not one of this router's.
    void deleteConnector(ConnRef* connector);

    /// Takes up the queued changes, computes the routes and calls back the connectors (see the class comment).
    /// Returns whether there was anything to take up.
    bool processTransaction();

    /// A hash of the layout as it stands with the queued changes: the parameters and options, the obstacles'
    /// rectangles (in any order) and the connectors' ids, ends and crossing flags. Equal layouts have equal hashes.
    std::size_t layoutHash() const;
    /// The routes the last transaction left, with their layout (see SavedRoutes); null while changes are queued,
    /// since the routes would not fit the layout then.
    SavedRoutes saveRoutes();
    /// A transaction without routing: when changes are queued and the layout with them is the saved one (the same
    /// parameters and options, the same obstacle rectangles, the same connectors by id with the same ends and
    /// crossing flags), takes up the changes, gives every connector its saved route, as searched and as shown,
    /// calls back the connectors as processTransaction does (those whose route changed or whose ends were set, in
    /// the order of their ids) and returns true. Otherwise, or when called from inside a callback, changes nothing
    /// and returns false.
    bool restoreRoutes(const SavedRoutes& saved);

private:
    friend class ShapeRef;
    friend class ConnRef;

    std::unique_ptr<detail::RouterCore> core_;
};

} // namespace orthoroute
