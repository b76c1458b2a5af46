#pragma once

#include "Plane.h"

#include <map>
#include <utility>
#include <vector>

namespace orthoroute::detail {

/// A route as the nudging sees it: its points, which it moves, and the exit points of its ends (see exitPoint),
/// which bound the straight legs that may lie inside obstacles.
struct NudgedRoute {
    std::vector<Point> points;
    Point sourceExit;
    Point destinationExit;
};

/// Spreads apart the segments of different routes that run along the same line and overlap there: the segments of
/// one such cluster get distinct lines at the ideal distance, less when the free channel around them is narrower,
/// ordered so that routes sharing a stretch do not cross where they part. The first and last segment of a route
/// never move (end points never do); without nearEnds neither do the segments joining them.
///
/// Every single move is checked and left out unless it keeps the segments it changes out of the obstacles, keeps
/// each changed segment's length positive and its direction, and keeps the proper crossings of the route with every
/// other route at or below the places where the two met before nudging (see meetings).
class Nudger {
public:
    Nudger(std::vector<NudgedRoute>& routes, const std::vector<Box>& obstacles, double distance, bool nearEnds);

    /// Spreads the horizontal segments, then the vertical ones.
    void run();

private:
    struct Segment {
        int route;
        int index;  ///< from point index to index + 1
        double line;
        double from;
        double to;
    };

    void pass(bool horizontal);
    void spread(std::vector<Segment>& cluster, bool horizontal);
    int side(const Segment& a, const Segment& b) const;
    int walk(int a, int ia, bool aForward, int b, int ib, bool bForward, Dir direction) const;
    bool tryMove(const Segment& segment, double line, bool horizontal);
    int allowance(int a, int b);

    std::vector<NudgedRoute>& routes_;
    const std::vector<Box>& obstacles_;
    double distance_;
    bool nearEnds_;
    std::vector<std::vector<Point>> before_;  ///< the routes as they came, for allowance
    std::vector<Box> bounds_;                 ///< of each route as it is now
    std::map<std::pair<int, int>, int> allowances_;
};

} // namespace orthoroute::detail
