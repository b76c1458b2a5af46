/*
 * Counts how two orthogonal routes, given as point lists, meet. CrossingSpans splits one route
 * into vertical and horizontal spans once in assign, so that each with call pairs only spans
 * running different ways and counts crossings strictly inside both. meetings instead gathers every
 * shared point or shared stretch of two routes as boxes and counts the groups of boxes that touch.
 * assign must come before with.
 */
#include "Contacts.h"

#include "Plane.h"

#include <algorithm>
#include <numeric>

namespace orthoroute::detail {

namespace {

using Span = CrossingSpans::Span;

// Equal y makes a horizontal span. A zero-length segment also counts as horizontal. For example,
// (3,5)-(1,5) gives {true, 5, 1, 3}.
Span spanOf(const Point& a, const Point& b) {
    if (a.y == b.y)
        return {true, a.y, std::min(a.x, b.x), std::max(a.x, b.x)};
    return {false, a.x, std::min(a.y, b.y), std::max(a.y, b.y)};
}

/// Whether the span may cross a segment inside the box properly: it runs strictly between the box's sides across
/// it and overlaps the box's extent along it. (The comparisons here and below are joined without jumps: their
/// outcomes follow no pattern a processor could foresee.)
bool crossesInto(const Span& s, const Box& box) {
    if (s.horizontal)
        return (box.y1 < s.line) & (s.line < box.y2) & (s.from < box.x2) & (box.x1 < s.to);
    return (box.x1 < s.line) & (s.line < box.x2) & (s.from < box.y2) & (box.y1 < s.to);
}

/// Whether two spans running different ways cross properly: at a point inside both.
bool crossProperly(const Span& a, const Span& b) {
    // The comparisons are strict, so spans that only touch at an end give 0. For example, a
    // horizontal span at y=5 over x 0..10 and a vertical span at x=10 give 0.
    return (a.from < b.line) & (b.line < a.to) & (b.from < a.line) & (a.line < b.to);
}

} // namespace

void CrossingSpans::assign(const Point* first, const Point* last) {
    spans_[0].clear();
    spans_[1].clear();
    // With fewer than two points both lists stay empty and reach_ keeps its old value. with(other)
    // then returns 0 before it reads reach_.
    if (last - first < 2)
        return;
    reach_ = {first->x, first->y, first->x, first->y};
    for (const Point* p = first; p != last; ++p) {
        reach_.x1 = std::min(reach_.x1, p->x);
        reach_.y1 = std::min(reach_.y1, p->y);
        reach_.x2 = std::max(reach_.x2, p->x);
        reach_.y2 = std::max(reach_.y2, p->y);
    }
    for (const Point* p = first; p + 1 != last; ++p) {
        const Span s = spanOf(p[0], p[1]);
        // The bool indexes the array: 0 holds vertical spans, 1 holds horizontal spans.
        spans_[s.horizontal].push_back(s);
    }
}

int CrossingSpans::with(const std::vector<Point>& other) const {
    if (spans_[0].empty() && spans_[1].empty())
        return 0;
    int count = 0;
    for (std::size_t k = 0; k + 1 < other.size(); ++k) {
        const Span so = spanOf(other[k], other[k + 1]);
        // A segment of other that cannot enter the route's bounding box strictly is skipped before
        // the inner loop.
        if (!crossesInto(so, reach_))
            continue;
        for (const Span& s : spans_[!so.horizontal])
            count += crossProperly(s, so);
    }
    return count;
}

// There is no reach_ filter here. Empty lists give 0.
int CrossingSpans::with(const Point& p, const Point& q) const {
    const Span sb = spanOf(p, q);
    int count = 0;
    for (const Span& s : spans_[!sb.horizontal])
        count += crossProperly(s, sb);
    return count;
}

int meetings(const std::vector<Point>& a, const std::vector<Point>& b) {
    std::vector<Box> pieces;
    if (a.size() < 2 || b.size() < 2)
        return 0;
    const Box reach = boundsOf(b);
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const Span sa = spanOf(a[i], a[i + 1]);
        if (!reach.touches(boxOf(a[i], a[i + 1])))
            continue;
        for (std::size_t k = 0; k + 1 < b.size(); ++k) {
            const Span sb = spanOf(b[k], b[k + 1]);
            if (sa.horizontal == sb.horizontal) {
                const double from = std::max(sa.from, sb.from), to = std::min(sa.to, sb.to);
                // Parallel segments count only on the same line. Because from equal to to passes
                // the test, a single shared end also becomes a point piece.
                if (sa.line != sb.line || from > to)
                    continue;
                pieces.push_back(sa.horizontal ? Box{from, sa.line, to, sa.line} : Box{sa.line, from, sa.line, to});
            } else if (sa.from <= sb.line && sb.line <= sa.to && sb.from <= sa.line && sa.line <= sb.to) {
                const Point p = sa.horizontal ? Point(sb.line, sa.line) : Point(sa.line, sb.line);
                pieces.push_back({p.x, p.y, p.x, p.y});
            }
        }
    }
    std::vector<std::size_t> root(pieces.size());
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](std::size_t x) {
        while (root[x] != x)
            x = root[x] = root[root[x]];
        return x;
    };
    // Each union of two different roots removes one component. For example, three pieces where
    // only the first two touch give 2.
    int components = int(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t k = i + 1; k < pieces.size(); ++k) {
            if (!pieces[i].touches(pieces[k]))
                continue;
            const std::size_t ri = find(i), rk = find(k);
            if (ri != rk) {
                root[ri] = rk;
                --components;
            }
        }
    }
    return components;
}

} // namespace orthoroute::detail
