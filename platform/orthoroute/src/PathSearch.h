#pragma once

#include "Grid.h"

#include <cstdint>
#include <vector>

namespace orthoroute::detail {

/// What a route pays on top of its length.
struct Costs {
    double bend = 0.0;
    double crossing = 0.0;        ///< per crossing with an entered route; 0 for a connector that ignores crossings
    double sharedPath = 0.0;      ///< per stretch along edges that entered routes use
    double reverse = 0.0;         ///< per segment moving against the source's leaving direction
    /// Per unit of length inside an obstacle; < 0 forbids obstacles and keeps the route on the visible lines.
    double insideObstacle = 0.0;
    bool sharedAtEnds = false;    ///< whether the shared-path penalty applies on edges touching start or goal
};

/// One search: from the start node, moving startDir, to the goal node, arriving there moving goalDir.
struct SearchRequest {
    int startColumn = 0;
    int startRow = 0;
    Dir startDir = East;
    /// Whether the route may bend at the start node (it may when the start is an exit point, not the end itself).
    bool startMayBend = false;
    int goalColumn = 0;
    int goalRow = 0;
    Dir goalDir = East;
    /// Whether the route may arrive at the goal in another direction and bend there into goalDir.
    bool goalMayBend = false;
    /// Whether reaching the goal without moving at all is a route.
    bool emptyPathIsRoute = false;
    Costs costs;
};

/// A* over the grid's turning nodes and directions of travel; a step runs straight to the next turning node. Its
/// cost is the length plus the penalties in Costs; the estimate is the Manhattan distance plus the bends that the
/// direction of travel still needs, so the route found is a cheapest one, chosen the same way every time. Where
/// obstacles may be crossed, every node turns.
class PathSearch {
public:
    /// Finds a cheapest route and writes its nodes (start first, goal last; only the start when the route is
    /// empty) into nodes. Returns false, leaving nodes empty, when every route would cross an obstacle and
    /// costs.insideObstacle forbids that.
    bool find(const Grid& grid, const SearchRequest& request, std::vector<int>& nodes);

private:
    /// An entry of the open list: estimate, cost so far (rounded; only to prefer the deeper of equal estimates and
    /// to recognise entries that a cheaper offer replaced) and state, kept as two words that order the entries as
    /// the three do: the estimate's bits (numbers >= 0 order as their bits do), then the cost's bits turned over
    /// (the greater cost first) above the state.
    struct Open {
        std::uint64_t estimate;
        std::uint64_t costAndState;

        float cost() const;
        std::uint32_t state() const { return std::uint32_t(costAndState); }
    };

    /// What the search knows of each state (node and direction): the least cost at which it was offered, infinity
    /// while it was not, and the state it was offered from. The costs apart, so that the many offers turned down
    /// read half as much memory.
    std::vector<double> costs_;
    std::vector<std::uint32_t> parents_;
    /// The states whose cost the last search set, to be forgotten at the start of the next.
    std::vector<std::uint32_t> touched_;
    std::vector<Open> open_;
};

} // namespace orthoroute::detail
