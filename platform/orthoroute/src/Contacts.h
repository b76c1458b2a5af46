#pragma once

#include <orthoroute/Geometry.h>

#include <vector>

namespace orthoroute::detail {

/// How often two routes cross properly: a horizontal segment of one and a vertical segment of the other meet at a
/// point inside both.
int properCrossings(const std::vector<Point>& a, const std::vector<Point>& b);
/// The same with one segment, from p to q, in place of the second route.
int properCrossings(const std::vector<Point>& a, const Point& p, const Point& q);

/// In how many separate places two routes meet: the connected pieces of the points they have in common (a proper
/// crossing, a touch, a stretch both run along). Spreading apart a stretch the routes share can turn it into one
/// proper crossing, never into more.
int meetings(const std::vector<Point>& a, const std::vector<Point>& b);

} // namespace orthoroute::detail
