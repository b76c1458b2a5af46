#include "Contacts.h"

#include "Plane.h"

#include <algorithm>
#include <numeric>

namespace orthoroute::detail {

namespace {

struct Span {
    bool horizontal;
    double line;
    double from;
    double to;
};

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
    return (a.from < b.line) & (b.line < a.to) & (b.from < a.line) & (a.line < b.to);
}

} // namespace

int properCrossings(const std::vector<Point>& a, const std::vector<Point>& b) {
    if (a.size() < 2 || b.size() < 2)
        return 0;
    const Box reach = boundsOf(b);
    // The segments of b, horizontal and vertical apart, each made once: only a segment of a that runs the other
    // way can cross one. Routes longer than that are read as they are.
    constexpr std::size_t kept = 32;
    Span spans[2][kept];
    std::size_t counts[2] = {0, 0};
    const bool split = b.size() - 1 <= kept;
    if (split) {
        for (std::size_t k = 0; k + 1 < b.size(); ++k) {
            const Span sb = spanOf(b[k], b[k + 1]);
            spans[sb.horizontal][counts[sb.horizontal]++] = sb;
        }
    }
    int count = 0;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const Span sa = spanOf(a[i], a[i + 1]);
        if (!crossesInto(sa, reach))
            continue;
        if (split) {
            const bool across = !sa.horizontal;
            for (std::size_t k = 0; k < counts[across]; ++k)
                count += crossProperly(sa, spans[across][k]);
            continue;
        }
        for (std::size_t k = 0; k + 1 < b.size(); ++k) {
            const Span sb = spanOf(b[k], b[k + 1]);
            count += (sa.horizontal != sb.horizontal) & crossProperly(sa, sb);
        }
    }
    return count;
}

int properCrossings(const std::vector<Point>& a, const Point& p, const Point& q) {
    const Span sb = spanOf(p, q);
    int count = 0;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const Span sa = spanOf(a[i], a[i + 1]);
        count += (sa.horizontal != sb.horizontal) & crossProperly(sa, sb);
    }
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
