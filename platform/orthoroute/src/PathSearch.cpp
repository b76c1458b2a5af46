#include "PathSearch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace orthoroute::detail {

namespace {

/// The bends a route still needs from a node it passes moving dir, with the goal at (dx, dy) from it, to arrive
/// there moving East.
int bendsToEast(Dir dir, double dx, double dy) {
    switch (dir) {
    case East:
        if (dy == 0)
            return dx >= 0 ? 0 : 4;
        return dx > 0 ? 2 : 4;
    case West:
        return dy == 0 ? 4 : 2;
    case North:
        if (dy <= 0)
            return dx > 0 ? 1 : 3;
        return 3;
    case South:
        if (dy >= 0)
            return dx > 0 ? 1 : 3;
        return 3;
    }
    return 0;
}

/// The same for any arrival direction: turns the frame so that goalDir becomes East.
int bendsNeeded(Dir dir, double dx, double dy, Dir goalDir) {
    for (int turn = 0; turn < int(goalDir); ++turn) {
        const double rx = dy;  // a quarter turn against the clock
        dy = -dx;
        dx = rx;
    }
    return bendsToEast(Dir((dir - goalDir) & 3), dx, dy);
}

/// Whether entry a comes before entry b in the open list: the least estimate first, among equal estimates the
/// greatest cost so far, then the least state, as the two words order them. The comparisons are joined without
/// a jump, so that the heap chooses between two children without one.
template <typename Entry>
bool before(const Entry& a, const Entry& b) {
    return (a.estimate < b.estimate) | ((a.estimate == b.estimate) & (a.costAndState < b.costAndState));
}

/// Puts the entry into the open list, kept as a binary heap whose top comes first, at the free place hole or at
/// one of its parents', whichever keeps the heap's order.
template <typename Entry>
void rise(std::vector<Entry>& heap, std::size_t hole, const Entry& entry) {
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!before(entry, heap[parent]))
            break;
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = entry;
}

/// Adds an entry to the open list.
template <typename Entry>
void pushOpen(std::vector<Entry>& heap, const Entry& entry) {
    heap.push_back(entry);
    rise(heap, heap.size() - 1, entry);
}

/// Takes the top off the open list: the hole it leaves goes down along the children that come first to the
/// bottom, where the last entry fills it and rises to its place.
template <typename Entry>
Entry popOpen(std::vector<Entry>& heap) {
    const Entry top = heap.front();
    const Entry last = heap.back();
    heap.pop_back();
    const std::size_t size = heap.size();
    if (size == 0)
        return top;
    std::size_t hole = 0;
    std::size_t child = 1;
    while (child + 1 < size) {
        child += before(heap[child + 1], heap[child]);
        heap[hole] = heap[child];
        hole = child;
        child = 2 * hole + 1;
    }
    if (child < size) {
        heap[hole] = heap[child];
        hole = child;
    }
    rise(heap, hole, last);
    return top;
}

} // namespace

float PathSearch::Open::cost() const {
    const std::uint32_t bits = ~std::uint32_t(costAndState >> 32);
    float cost;
    std::memcpy(&cost, &bits, sizeof cost);
    return cost;
}

bool PathSearch::find(const Grid& grid, const SearchRequest& request, std::vector<int>& nodes) {
    nodes.clear();
    const int columns = grid.columns();
    const int rows = grid.rows();
    const std::size_t stateCount = std::size_t(columns) * rows * 4;
    const std::uint32_t goalState = std::uint32_t(stateCount);
    constexpr double unseen = std::numeric_limits<double>::infinity();
    if (costs_.size() < stateCount + 1) {  // with room to spare: the grid grows a little with many edits
        costs_.assign(stateCount + stateCount / 4 + 1, unseen);
        parents_.resize(costs_.size());
    } else {
        for (std::uint32_t state : touched_)
            costs_[state] = unseen;
    }
    touched_.clear();
    const Costs& costs = request.costs;
    const double goalX = grid.x(request.goalColumn);
    const double goalY = grid.y(request.goalRow);
    const Dir reverseDir = opposite(request.startDir);
    const int startNode = grid.node(request.startColumn, request.startRow);
    const int goalNode = grid.node(request.goalColumn, request.goalRow);
    const std::uint32_t startState = std::uint32_t(startNode) * 4 + request.startDir;

    // The bends still needed depend only on the direction and the signs of the offsets to the goal.
    double bendCost[4][3][3];
    for (int d = 0; d < 4; ++d) {
        for (int sx = 0; sx < 3; ++sx) {
            for (int sy = 0; sy < 3; ++sy) {
                const double dx = sx - 1, dy = sy - 1;
                int bends = bendsNeeded(Dir(d), dx, dy, request.goalDir);
                if (request.goalMayBend) {
                    bends = std::min(bends, 1 + bendsNeeded(Dir(d), dx, dy, Dir((request.goalDir + 1) & 3)));
                    bends = std::min(bends, 1 + bendsNeeded(Dir(d), dx, dy, Dir((request.goalDir + 3) & 3)));
                }
                bendCost[d][sx][sy] = costs.bend * bends;
            }
        }
    }
    auto estimate = [&](int i, int j, Dir dir) {
        const double dx = goalX - grid.x(i);
        const double dy = goalY - grid.y(j);
        return std::abs(dx) + std::abs(dy) + bendCost[dir][(dx > 0) - (dx < 0) + 1][(dy > 0) - (dy < 0) + 1];
    };
    // The grid edge leaving node (i, j) in direction d, named by the node at its west or north end; -1 off the grid.
    auto edgeOf = [&](int i, int j, Dir d) -> int {
        switch (d) {
        case East: return i + 1 < columns ? grid.node(i, j) : -1;
        case West: return i > 0 ? grid.node(i - 1, j) : -1;
        case South: return j + 1 < rows ? grid.node(i, j) : -1;
        case North: return j > 0 ? grid.node(i, j - 1) : -1;
        }
        return -1;
    };
    auto edgeUse = [&](int edge, Dir d) {
        return (d == East || d == West) ? grid.eastUse(edge) : grid.southUse(edge);
    };

    const bool free = costs.insideObstacle >= 0;  // obstacles may be crossed: every edge and node serves
    open_.clear();
    // An entry that comes before every entry of the heap is held apart, to be taken next: a step that costs no
    // more than the estimate foresaw makes one, which then needs no place in the heap.
    Open held{};
    bool holding = false;
    auto add = [&](const Open& entry) {
        if (holding) {
            if (before(entry, held)) {
                pushOpen(open_, held);
                held = entry;
            } else {
                pushOpen(open_, entry);
            }
        } else if (open_.empty() || before(entry, open_.front())) {
            held = entry;
            holding = true;
        } else {
            pushOpen(open_, entry);
        }
    };
    // toGo() gives the estimate of the rest of the way, asked only when the offer is taken.
    auto offer = [&](std::uint32_t index, std::uint32_t from, double cost, auto toGo) {
        double& least = costs_[index];
        if (least <= cost)
            return;
        if (least == unseen)
            touched_.push_back(index);
        least = cost;
        parents_[index] = from;
        // Adding +0 turns an estimate of -0 into +0, so that equal estimates have equal bits.
        const double estimate = cost + toGo() + 0.0;
        const float rounded = float(cost);
        std::uint64_t estimateBits;
        std::uint32_t costBits;
        std::memcpy(&estimateBits, &estimate, sizeof estimateBits);
        std::memcpy(&costBits, &rounded, sizeof costBits);
        add(Open{estimateBits, (std::uint64_t(~costBits) << 32) | index});
    };
    offer(startState, startState, 0.0,
          [&] { return estimate(request.startColumn, request.startRow, request.startDir); });

    // From node n at (i, j), with the cost so far, straight on in the direction given to the next node where the
    // route may turn or stop, which is offered from state from; nothing when the line ends or leaves the visible
    // lines first. The direction, and whether every edge serves (free), are constants of each instance, so that a
    // step is a few loads and additions: most of a search is these steps.
    auto walk = [&](auto direction, auto anyEdge, int i, int j, int n, double cost, bool shared,
                    std::uint32_t from) {
        constexpr Dir next = Dir(decltype(direction)::value);
        constexpr bool everyEdge = decltype(anyEdge)::value;
        constexpr bool horizontal = next == East || next == West;
        constexpr int sign = next == East || next == South ? 1 : -1;
        const int stride = horizontal ? 1 : columns;
        const int count = horizontal ? columns : rows;
        int position = horizontal ? i : j;  // along the line
        int cn = n;
        for (;;) {
            if (sign > 0 ? position + 1 >= count : position <= 0)
                break;
            const int edge = sign > 0 ? cn : cn - stride;  // named by the node at its west or north end
            const bool blocked = horizontal ? grid.eastBlocked(edge) : grid.southBlocked(edge);
            if (!everyEdge && !(horizontal ? grid.eastVisible(edge) : grid.southVisible(edge)))
                break;  // visible edges are free of obstacles
            const int np = position + sign;
            const int nn = cn + sign * stride;
            const double length =
                horizontal ? std::abs(grid.x(np) - grid.x(position)) : std::abs(grid.y(np) - grid.y(position));
            cost += length;
            if (everyEdge && blocked)  // visible edges are never blocked
                cost += length * costs.insideObstacle;
            const bool used = (horizontal ? grid.eastUse(edge) : grid.southUse(edge)) > 0;
            if (costs.sharedPath > 0 && used && !shared &&
                (costs.sharedAtEnds || (cn != startNode && cn != goalNode && nn != startNode && nn != goalNode)))
                cost += costs.sharedPath;
            shared = used;
            position = np;
            cn = nn;
            if (everyEdge || grid.turning(nn) || nn == goalNode) {
                const int ni = horizontal ? position : i;
                const int nj = horizontal ? j : position;
                offer(std::uint32_t(nn) * 4 + next, from, cost, [&] { return estimate(ni, nj, next); });
                return;
            }
            if (costs.crossing > 0)  // passes straight through a node where it may not turn
                cost += costs.crossing * (horizontal ? grid.verticalThrough(nn) : grid.horizontalThrough(nn));
        }
    };

    const auto nothingToGo = [] { return 0.0; };
    while (holding || !open_.empty()) {
        const Open top = holding ? held : popOpen(open_);
        holding = false;
        const std::uint32_t state = top.state();
        if (state == goalState)
            break;
        const double currentCost = costs_[state];
        if (top.cost() > float(currentCost))
            continue;  // a cheaper way to this state was offered after this entry
        const int n = int(state / 4);
        const Dir dir = Dir(state % 4);
        const int i = n % columns;
        const int j = n / columns;
        const bool atStart = state == startState;

        if (n == goalNode && (!atStart || request.emptyPathIsRoute)) {
            if (dir == request.goalDir)
                offer(goalState, state, currentCost, nothingToGo);
            else if (request.goalMayBend && dir != opposite(request.goalDir))
                offer(goalState, state, currentCost + costs.bend, nothingToGo);
        }

        const bool passesThrough = !atStart || request.startMayBend;
        const int behind = passesThrough ? edgeOf(i, j, opposite(dir)) : -1;  // the edge the route came in by
        const bool cameShared = behind >= 0 && edgeUse(behind, dir) > 0;

        for (const Dir next : {dir, Dir((dir + 1) & 3), Dir((dir + 3) & 3)}) {
            if (atStart && !request.startMayBend && next != dir)
                continue;
            const bool horizontal = next == East || next == West;
            double cost = currentCost;
            if (next != dir) {
                cost += costs.bend;
                if (next == reverseDir)
                    cost += costs.reverse;
            } else if (passesThrough && costs.crossing > 0) {
                cost += costs.crossing * (horizontal ? grid.verticalThrough(n) : grid.horizontalThrough(n));
            }
            // Straight on to the next node where the route may turn (or stop at the goal).
            const bool shared = next == dir && cameShared;
            auto walkFrom = [&](auto direction) {
                if (free)
                    walk(direction, std::true_type(), i, j, n, cost, shared, state);
                else
                    walk(direction, std::false_type(), i, j, n, cost, shared, state);
            };
            switch (next) {
            case East: walkFrom(std::integral_constant<int, East>()); break;
            case South: walkFrom(std::integral_constant<int, South>()); break;
            case West: walkFrom(std::integral_constant<int, West>()); break;
            case North: walkFrom(std::integral_constant<int, North>()); break;
            }
        }
    }

    if (costs_[goalState] == unseen)
        return false;
    for (std::uint32_t index = parents_[goalState];; index = parents_[index]) {
        nodes.push_back(int(index / 4));
        if (index == startState)
            break;
    }
    std::reverse(nodes.begin(), nodes.end());
    return true;
}

} // namespace orthoroute::detail
