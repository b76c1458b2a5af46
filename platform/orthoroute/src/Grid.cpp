#include "Grid.h"

#include <algorithm>
#include <limits>

namespace orthoroute::detail {

namespace {

int indexOf(const std::vector<double>& values, double v) {
    if (values.empty())
        return -1;
    // A binary search that halves the range without a jump: the first value not less than v is in
    // [first, first + count].
    const double* first = values.data();
    std::size_t count = values.size();
    while (count > 1) {
        const std::size_t half = count / 2;
        first = first[half] < v ? first + half : first;
        count -= half;
    }
    first += *first < v;
    const std::size_t index = std::size_t(first - values.data());
    return index < values.size() && *first == v ? int(index) : -1;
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
    // Each run of nodes joined by free edges along a line is visible when it holds a generator: the runs are found
    // from the generators, so that only the nodes of visible runs are read. A run along a row ends at a node whose
    // east edge is blocked or at the row's end, a run along a column at a node whose south edge is blocked or at the
    // last row. Every node of a run of two or more nodes but the last has its edge along the run marked, so a run
    // already marked shows at its generator or at the node before it.
    std::vector<int> generatorNodes;
    generatorNodes.reserve(generators.size());
    for (const Point& p : generators) {
        const int i = column(p.x), j = row(p.y);
        if (i >= 0 && j >= 0)
            generatorNodes.push_back(node(i, j));
    }
    for (const int n : generatorNodes) {
        const int i = n % nx;
        Node* row = &nodes_[std::size_t(n - i)];
        if ((row[i].flags & EastVisible) || (i > 0 && (row[i - 1].flags & EastVisible)))
            continue;
        int first = i, last = i;
        while (first > 0 && !(row[first - 1].flags & EastBlocked))
            --first;
        while (last + 1 < nx && !(row[last].flags & EastBlocked))
            ++last;
        for (int k = first; k < last; ++k)
            row[k].flags |= EastVisible;
    }
    // A node turns where a visible stretch of its row (west or east of it) meets one of its column (north or south):
    // the nodes of the visible runs along the columns, marked after every row.
    const std::size_t stride = std::size_t(nx);
    for (const int n : generatorNodes) {
        const int i = n % nx, j = n / nx;
        Node* column = &nodes_[std::size_t(i)];
        if ((column[std::size_t(j) * stride].flags & SouthVisible) ||
            (j > 0 && (column[std::size_t(j - 1) * stride].flags & SouthVisible)))
            continue;
        int first = j, last = j;
        while (first > 0 && !(column[std::size_t(first - 1) * stride].flags & SouthBlocked))
            --first;
        while (last + 1 < ny && !(column[std::size_t(last) * stride].flags & SouthBlocked))
            ++last;
        if (first == last)
            continue;
        for (int k = first; k <= last; ++k) {
            Node& at = column[std::size_t(k) * stride];
            if (k < last)
                at.flags |= SouthVisible;
            const bool horizontal = (at.flags & EastVisible) || (i > 0 && ((&at)[-1].flags & EastVisible));
            if (horizontal)
                at.flags |= Turning;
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
