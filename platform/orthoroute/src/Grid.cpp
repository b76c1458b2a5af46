#include "Grid.h"

#include <algorithm>
#include <limits>

namespace orthoroute::detail {

namespace {

int indexOf(const std::vector<double>& values, double v) {
    const auto it = std::lower_bound(values.begin(), values.end(), v);
    return it != values.end() && *it == v ? int(it - values.begin()) : -1;
}

void increment(std::uint16_t& count) {
    if (count < std::numeric_limits<std::uint16_t>::max())
        ++count;
}

} // namespace

void Grid::build(std::vector<double> xs, std::vector<double> ys, const std::vector<Box>& obstacles,
                 const std::vector<Point>& generators) {
    xs_.swap(xs);
    ys_.swap(ys);
    // Kept at its largest size so that the many small transactions of an editing session reuse it.
    const std::size_t count = xs_.size() * ys_.size();
    if (nodes_.capacity() < count) {
        nodes_.clear();
        nodes_.reserve(count + count / 4);
    }
    nodes_.resize(count);
    std::fill(nodes_.begin(), nodes_.end(), Node{0, 0, 0, 0, 0});
    for (const Box& box : obstacles) {
        if (!box.hasInterior())
            continue;
        const int i1 = column(box.x1), i2 = column(box.x2);
        const int j1 = row(box.y1), j2 = row(box.y2);
        for (int j = j1; j < j2; ++j) {
            for (int i = i1; i < i2; ++i) {
                if (j > j1)
                    nodes_[node(i, j)].flags |= EastBlocked;  // a row strictly inside the box
                if (i > i1)
                    nodes_[node(i, j)].flags |= SouthBlocked;  // a column strictly inside the box
            }
        }
    }
    markVisible(generators);
}

void Grid::markVisible(const std::vector<Point>& generators) {
    const int nx = columns(), ny = rows();
    if (nx == 0 || ny == 0)
        return;
    // The nodes that hold a generator.
    for (const Point& p : generators) {
        const int i = column(p.x), j = row(p.y);
        if (i >= 0 && j >= 0)
            nodes_[node(i, j)].flags |= Generator;
    }
    // Each run of nodes joined by free edges along a line is visible when it holds a generator. The grid is read
    // row by row, in the order of its memory: a run along a row ends at a node whose east edge is blocked or at the
    // row's end, a run along a column at a node whose south edge is blocked or at the last row; runStart and
    // generated follow the run in progress in each column.
    std::vector<int> runStart(std::size_t(nx), 0);
    std::vector<std::uint8_t> generated(std::size_t(nx), 0);
    for (int j = 0; j < ny; ++j) {
        Node* row = &nodes_[std::size_t(node(0, j))];
        const bool lastRow = j + 1 == ny;
        // The row's last node ends its run along the row, and the last row's nodes end theirs along the columns, as
        // a blocked edge does.
        const std::uint8_t columnEnd = lastRow ? std::uint8_t(SouthBlocked) : std::uint8_t(0);
        int start = 0;
        std::uint8_t rowGenerated = 0;
        for (int i = 0; i < nx; ++i) {
            const std::uint8_t flags =
                std::uint8_t(row[i].flags | columnEnd | (i + 1 == nx ? std::uint8_t(EastBlocked) : std::uint8_t(0)));
            const std::uint8_t generator = flags & Generator;
            rowGenerated |= generator;
            generated[std::size_t(i)] |= generator;
            if (!(flags & (EastBlocked | SouthBlocked)))
                continue;
            if (flags & EastBlocked) {
                if (rowGenerated)
                    for (int k = start; k < i; ++k)
                        row[k].flags |= EastVisible;
                start = i + 1;
                rowGenerated = 0;
            }
            if (flags & SouthBlocked) {
                if (generated[i])
                    for (int k = runStart[i]; k < j; ++k)
                        nodes_[std::size_t(node(i, k))].flags |= SouthVisible;
                runStart[i] = j + 1;
                generated[i] = 0;
            }
        }
    }
    // A node turns where a visible stretch of its row (west or east of it) meets one of its column (north or south).
    for (int j = 0; j < ny; ++j) {
        Node* row = &nodes_[std::size_t(node(0, j))];
        const Node* above = j > 0 ? row - nx : nullptr;
        std::uint8_t west = 0;  // the flags of the node west of i
        for (int i = 0; i < nx; ++i) {
            const std::uint8_t flags = row[i].flags;
            const bool horizontal = (flags | west) & EastVisible;
            const bool vertical = (flags | (above ? above[i].flags : 0)) & SouthVisible;
            if (horizontal && vertical)
                row[i].flags = flags | Turning;
            west = flags;
        }
    }
}

int Grid::column(double x) const { return indexOf(xs_, x); }

int Grid::row(double y) const { return indexOf(ys_, y); }

void Grid::addRoute(const std::vector<Point>& route) {
    // Along one line from node first + from * stride to first + to * stride: the edges used, the nodes passed
    // straight through.
    auto enter = [&](int first, int stride, int from, int to, std::uint16_t Node::*use, std::uint16_t Node::*through) {
        for (int k = from; k < to; ++k) {
            increment(nodes_[first + k * stride].*use);
            if (k > from)
                increment(nodes_[first + k * stride].*through);
        }
    };
    for (std::size_t k = 0; k + 1 < route.size(); ++k) {
        const Point& a = route[k];
        const Point& b = route[k + 1];
        if (a.y == b.y) {
            const int j = row(a.y);
            const int from = column(std::min(a.x, b.x)), to = column(std::max(a.x, b.x));
            if (j >= 0 && from >= 0 && to >= 0)
                enter(node(0, j), 1, from, to, &Node::eastUse, &Node::horizontalThrough);
        } else {
            const int i = column(a.x);
            const int from = row(std::min(a.y, b.y)), to = row(std::max(a.y, b.y));
            if (i >= 0 && from >= 0 && to >= 0)
                enter(node(i, 0), columns(), from, to, &Node::southUse, &Node::verticalThrough);
        }
    }
}

} // namespace orthoroute::detail
