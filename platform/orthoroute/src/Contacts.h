#pragma once

#include "Plane.h"

#include <orthoroute/Geometry.h>

#include <vector>

namespace orthoroute::detail {

/// The segments of one route, horizontal and vertical apart, made once to count its proper crossings with many
/// routes or segments: how often a horizontal segment of one and a vertical segment of the other meet at a point
/// inside both.
class CrossingSpans {
public:
    /// Takes the segments of the points from first to last (exclusive), keeping the memory of those before.
    void assign(const Point* first, const Point* last);
    /// How often the route and other cross properly.
    int with(const std::vector<Point>& other) const;
    /// How often the route and the segment from p to q cross properly.
    int with(const Point& p, const Point& q) const;

    struct Span {
        bool horizontal;
        double line;
        double from;
        double to;
    };

private:
    std::vector<Span> spans_[2];  ///< vertical, horizontal
    Box reach_;
};

/// In how many separate places two routes meet: the connected pieces of the points they have in common (a proper
/// crossing, a touch, a stretch both run along). Spreading apart a stretch the routes share can turn it into one
/// proper crossing, never into more.
int meetings(const std::vector<Point>& a, const std::vector<Point>& b);

} // namespace orthoroute::detail
