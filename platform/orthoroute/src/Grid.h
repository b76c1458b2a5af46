#pragma once

#include "Plane.h"

#include <cstdint>
#include <vector>

namespace orthoroute::detail {

/// The routing grid of one transaction: every line through an interesting coordinate (obstacle borders, end and
/// exit points, the corners of the routes that are kept, a frame around everything), the grid edges that run
/// through an obstacle's interior, the parts of the lines that are visible, and how the routes entered so far use
/// the edges and nodes.
///
/// A line is visible from a generator on it (an obstacle corner, an end or exit point, a frame corner) as far as
/// it runs free of obstacles. Routes turn only at turning nodes, where a visible row meets a visible column: every
/// route that keeps out of the obstacles can be moved onto such lines without more length or bends.
///
/// Node (i, j) sits at (x(i), y(j)); its index is j * columns() + i. The east edge of a node joins it to (i + 1, j),
/// its south edge to (i, j + 1).
class Grid {
public:
    /// Builds the lines through the coordinates given (sorted, without duplicates), marks the edges inside the
    /// obstacles and the visible parts of the lines through the generators. Every border of an obstacle with an
    /// interior and every generator must be on the lines. Forgets the routes entered.
    void build(std::vector<double> xs, std::vector<double> ys, const std::vector<Box>& obstacles,
               const std::vector<Point>& generators);

    int columns() const { return int(xs_.size()); }
    int rows() const { return int(ys_.size()); }
    double x(int i) const { return xs_[i]; }
    double y(int j) const { return ys_[j]; }
    /// The column or row of a coordinate, -1 when no line runs there.
    int column(double x) const;
    int row(double y) const;
    int node(int i, int j) const { return j * columns() + i; }

    bool eastBlocked(int node) const { return nodes_[node].flags & EastBlocked; }
    bool southBlocked(int node) const { return nodes_[node].flags & SouthBlocked; }
    bool eastVisible(int node) const { return nodes_[node].flags & EastVisible; }
    bool southVisible(int node) const { return nodes_[node].flags & SouthVisible; }
    bool turning(int node) const { return nodes_[node].flags & Turning; }
    /// How many routes entered run along the east (south) edge of the node.
    unsigned eastUse(int node) const { return nodes_[node].eastUse; }
    unsigned southUse(int node) const { return nodes_[node].southUse; }
    /// How many routes entered pass straight through the node horizontally (vertically).
    unsigned horizontalThrough(int node) const { return nodes_[node].horizontalThrough; }
    unsigned verticalThrough(int node) const { return nodes_[node].verticalThrough; }

    /// Enters a route whose corners all lie on nodes, so that later searches see its edges and crossings.
    void addRoute(const std::vector<Point>& route);

private:
    enum Flag : std::uint8_t {
        EastBlocked = 1,
        SouthBlocked = 2,
        EastVisible = 4,
        SouthVisible = 8,
        Turning = 16,
    };

    struct Node {
        std::uint8_t flags;
        std::uint16_t eastUse;
        std::uint16_t southUse;
        std::uint16_t horizontalThrough;
        std::uint16_t verticalThrough;
    };

    void markVisible(const std::vector<Point>& generators);

    std::vector<double> xs_;
    std::vector<double> ys_;
    std::vector<Node> nodes_;
};

} // namespace orthoroute::detail
