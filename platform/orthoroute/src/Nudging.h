#pragma once

#include "Contacts.h"
#include "Plane.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orthoroute::detail {

/// The meetings (see meetings in Contacts.h) of pairs of routes as searched, kept from one transaction to the next.
/// Each route as searched carries a stamp that no other route of the router ever had, so a count stays valid as
/// long as both routes keep theirs and needs no other upkeep.
class MeetingCounts {
public:
    /// A stamp for a route searched now.
    std::uint32_t newStamp();
    /// The meetings of the route ra, stamped a, with the route rb, stamped b: counted once, then remembered.
    int of(std::uint32_t a, const std::vector<Point>& ra, std::uint32_t b, const std::vector<Point>& rb);

private:
    /// An open table of the counts by the pair of stamps (the smaller one in the upper half); key 0 marks a free
    /// slot, so the count of the pair (0, 0) is kept beside it.
    struct Slot {
        std::uint64_t key;
        int count;
    };
    void clear();
    /// The slot of the key, or the free slot where it belongs.
    Slot& slotOf(std::uint64_t key);

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    int zeroCount_ = -1;  ///< of the pair (0, 0), -1 while not known
    std::uint32_t nextStamp_ = 0;
};

/// Spreads apart the segments of different routes that run along the same line and overlap there, and keeps them
/// apart from the segments of the lines beside them: segments that share a channel (they overlap across it, with no
/// obstacle between them) keep their order across it and come at least the ideal distance apart, moving as little
/// as they can; where the free channel is too narrow for that, the segments pushed together share it at a smaller
/// distance. On one line, segments are ordered so that routes sharing a stretch do not cross where they part. The
/// first and last segment of a route never move (end points never do); without nearEnds neither do the segments
/// joining them.
///
/// Segments move only within the band around their line that is free of obstacles over their extent.
/// Every single move is checked and left out unless it keeps each changed segment's length positive and its
/// direction, makes no new overlap with another route, and keeps the proper crossings of the route with every other
/// route at or below the places where the two met before nudging (see meetings).
class Nudger {
public:
    /// Nudges the routes in place; stamps[r] is the stamp of route r as it comes (MeetingCounts).
    Nudger(std::vector<std::vector<Point>>& routes, const std::vector<std::uint32_t>& stamps,
           MeetingCounts& meetings, const std::vector<Box>& obstacles, double distance, bool nearEnds);

    /// Lets the nudging take up the result of the last transaction: previous[r] is route r as nudged then, or null
    /// when the route was searched anew; changedAreas are what changed since (the areas that obstacles left and
    /// took, the segments of the routes searched anew before and after), newAreas the areas that obstacles left and
    /// took and the segments of the routes searched anew.
    ///
    /// A route with a previous form keeps that form when none of its segments (as it comes or as nudged then) comes
    /// within the ideal distance of an area that an obstacle left or took, or runs along a new segment (overlapping
    /// it) less than the ideal distance away, and no route spread now crosses it more often than the two allow. The other routes are spread, and the
    /// segments of kept routes near them stand among theirs as segments that never move. Spreading then keeps
    /// every rule, as it does from scratch: it starts from routes that keep them, and no move breaks one.
    ///
    /// Only where an area is too large for that, clusters are spread as they come, except that a cluster whose
    /// routes all have a previous form, and whose area (the segments before and after that nudging) touches none
    /// of the changed areas, takes its lines from there. When a route then comes out malformed or crossing another
    /// more often than the two allow, everything is spread again from scratch.
    void reuse(std::vector<const std::vector<Point>*> previous, std::vector<Box> changedAreas,
               std::vector<Box> newAreas);

    /// Spreads the horizontal segments, then the vertical ones.
    void run();

private:
    struct Segment {
        int route;
        int index;  ///< from point index to index + 1
        double line;
        double from;
        double to;
        double low = 0.0;    ///< the free band around the line over the segment's extent
        double high = 0.0;
        bool fixed = false;  ///< the line runs through an obstacle: the segment stays
        bool banded = false; ///< low and high are set (a segment that never moves gets them when it needs them)
    };

    void pass(bool horizontal);
    /// Gives the routes far from the new areas their previous form and marks them kept (kept_).
    void keepFarRoutes();
    /// Spreads also the kept routes that a route spread crosses more often than the two allow, starting with those
    /// of spread (routes spread now), and marks the buckets near the routes spread.
    void spreadCrossedKept(std::vector<int> spread);
    /// Whether a segment of a kept route from a to b lies near enough to a route spread now to take part.
    bool nearSpread(const Point& a, const Point& b) const;
    /// The order across the line of the segments of one cluster on it.
    std::vector<int> crossOrder(const std::vector<Segment>& cluster) const;
    /// Sets the segment's free band.
    void findBand(Segment& segment, bool horizontal) const;
    bool takePrevious(const std::vector<Segment>& group, bool horizontal);
    bool keepsItsRules();
    /// Marks the buckets near the route's segments as near a route spread now.
    void markSpread(int route);
    void place(int route, int index, double line, bool horizontal);
    /// Moves the segments of a group pushed together to their lines, each within its band.
    void spread(const std::vector<Segment>& group, std::vector<double> lines, bool horizontal);
    int side(const Segment& a, const Segment& b) const;
    /// For two segments on one line that touch end to end: -1 when a goes below b, 1 above, 0 when either will do.
    int touchSide(const Segment& a, const Segment& b) const;
    int walk(int a, int ia, bool aForward, int b, int ib, bool bForward, Dir direction) const;
    bool tryMove(const Segment& segment, double line, bool horizontal);
    int allowance(int a, int b);

    /// Calls visit(box) once for each obstacle with an interior that may touch box (and some that do not).
    template <typename Visit>
    void forObstaclesNear(const Box& box, Visit visit) const;
    /// Calls visit(route) once for each route other than skip with a segment in a bucket that box touches.
    template <typename Visit>
    void forRoutesNear(const Box& box, int skip, Visit visit);
    /// Files every route anew, forgetting where routes were filed before.
    void fileAll();
    /// Files the route's segments from index first to last (exclusive) under the buckets they touch.
    void file(int route, std::size_t first, std::size_t last);

    std::vector<std::vector<Point>>& routes_;
    /// Buckets of a square grid over the plane: the routes with a segment in each. A route stays filed where it
    /// was, so a bucket may name a route that has left it; the callers check the geometry.
    std::unordered_map<std::int64_t, std::vector<int>> buckets_;
    std::vector<std::uint32_t> visited_;  ///< per route: the visit that saw it last
    std::uint32_t visit_ = 0;
    const std::vector<Box>& obstacles_;
    /// Buckets of the same grid as the routes': the obstacles with an interior in each; those too large for
    /// buckets are visited always.
    std::unordered_map<std::int64_t, std::vector<int>> obstacleBuckets_;
    std::vector<int> largeObstacles_;
    mutable std::vector<std::uint32_t> obstacleSeen_;
    mutable std::uint32_t obstacleVisit_ = 0;
    double distance_;
    bool nearEnds_;
    std::vector<std::vector<Point>> before_;  ///< the routes as they came, for allowance
    std::vector<Box> bounds_;                 ///< of each route as it is now
    const std::vector<std::uint32_t>& stamps_;
    MeetingCounts& meetings_;
    std::vector<const std::vector<Point>*> previous_;
    std::vector<Box> changedAreas_;
    std::vector<Box> newAreas_;
    std::vector<char> kept_;  ///< per route: keeps its previous form (empty: none does)
    /// The buckets within four ideal distances of the segments of the routes spread now.
    std::unordered_set<std::int64_t> spreadBuckets_;
    std::vector<Point> moved_;  ///< tryMove's scratch space
    /// The segments a move changes, before and after it, the route moved, and a route checked against its
    /// neighbours (scratch space kept for its memory).
    CrossingSpans oldSpans_, newSpans_, movedSpans_, routeSpans_;
};

} // namespace orthoroute::detail
