#include "Nudging.h"

#include "Contacts.h"
#include "Separation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <tuple>

namespace orthoroute::detail {

namespace {

double along(const Point& p, Dir d) { return p.x * stepX(d) + p.y * stepY(d); }

/// +1 or -1: on which side of travel direction u the direction t points.
int turnSide(Dir u, Dir t) { return stepX(u) * stepY(t) - stepY(u) * stepX(t); }

double coordinate(const Point& p, bool horizontal) { return horizontal ? p.y : p.x; }

/// Whether the segment from c to d runs along the segment from a to b for a positive length.
bool runsAlong(const Point& a, const Point& b, const Point& c, const Point& d) {
    const bool horizontal = a.y == b.y;
    if (horizontal ? (c.y != d.y || c.y != a.y) : (c.x != d.x || c.x != a.x))
        return false;
    const double from = horizontal ? std::max(std::min(a.x, b.x), std::min(c.x, d.x))
                                   : std::max(std::min(a.y, b.y), std::min(c.y, d.y));
    const double to = horizontal ? std::min(std::max(a.x, b.x), std::max(c.x, d.x))
                                 : std::min(std::max(a.y, b.y), std::max(c.y, d.y));
    return from < to;
}

/// The side of the buckets that route segments are filed under.
constexpr double bucketSize = 128.0;

std::int64_t bucketOf(std::int64_t column, std::int64_t row) {
    return std::int64_t((std::uint64_t(column) << 32) ^ std::uint32_t(row));
}

/// How many buckets the box touches.
double bucketCount(const Box& box) {
    return (std::floor(box.x2 / bucketSize) - std::floor(box.x1 / bucketSize) + 1) *
           (std::floor(box.y2 / bucketSize) - std::floor(box.y1 / bucketSize) + 1);
}

/// Calls visit(bucket) for each bucket the box touches.
template <typename Visit>
void forBuckets(const Box& box, Visit visit) {
    for (auto column = std::int64_t(std::floor(box.x1 / bucketSize)); column * bucketSize <= box.x2; ++column)
        for (auto row = std::int64_t(std::floor(box.y1 / bucketSize)); row * bucketSize <= box.y2; ++row)
            visit(bucketOf(column, row));
}

/// The weight that holds a segment that never moves, and the walls of the free bands, nearly in place.
constexpr double fixedWeight = 1e9;

/// How far from its line an obstacle can bound the spreading of a segment.
constexpr double bandReach = 2048.0;

/// Obstacles and queries that cover more buckets than this are not filed in buckets.
constexpr double largestBucketCount = 4096;

/// Segments shorter than this after a move are refused unless they were that short already.
constexpr double shortestSegment = 1.0;

/// Above this many counts (about ten megabytes) the remembered meetings are forgotten; most are then of routes
/// searched anew since.
constexpr std::size_t largestMeetingCounts = 1u << 18;

/// A key that orders numbers other than NaN as their values do, 0 and -0 alike.
std::uint64_t orderKey(double value) {
    value += 0.0;  // -0 becomes 0
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
}

/// Where a segment opens or closes in the sweep along a channel: ordered by the key of the place, then by rest.
struct SweepEvent {
    std::uint64_t at;
    std::uint32_t rest;
};

/// Sorts the events by at, then rest, a byte at a time from the least significant, leaving out the bytes that all
/// of them share: none of the comparisons of a sort by comparing, whose outcomes no processor can foresee.
void sortEvents(std::vector<SweepEvent>& events, std::vector<SweepEvent>& scratch) {
    constexpr int bytes = 12;
    auto digit = [](const SweepEvent& e, int byte) {
        return unsigned(byte < 4 ? e.rest >> (8 * byte) : e.at >> (8 * (byte - 4))) & 0xffu;
    };
    std::vector<std::size_t> counts(bytes * 256, 0);
    for (const SweepEvent& e : events)
        for (int byte = 0; byte < bytes; ++byte)
            ++counts[std::size_t(byte) * 256 + digit(e, byte)];
    scratch.resize(events.size());
    for (int byte = 0; byte < bytes && !events.empty(); ++byte) {
        std::size_t* count = counts.data() + std::size_t(byte) * 256;
        if (count[digit(events.front(), byte)] == events.size())
            continue;
        std::size_t sum = 0;
        for (int d = 0; d < 256; ++d) {
            const std::size_t here = count[d];
            count[d] = sum;
            sum += here;
        }
        for (const SweepEvent& e : events)
            scratch[count[digit(e, byte)]++] = e;
        events.swap(scratch);
    }
}

} // namespace

Nudger::Nudger(std::vector<std::vector<Point>>& routes, const std::vector<std::uint32_t>& stamps,
               MeetingCounts& meetings, const std::vector<Box>& obstacles, double distance, bool nearEnds)
    : routes_(routes), obstacles_(obstacles), distance_(distance), nearEnds_(nearEnds), stamps_(stamps),
      meetings_(meetings) {
    before_.reserve(routes.size());
    bounds_.reserve(routes.size());
    for (const std::vector<Point>& route : routes) {
        before_.push_back(route);
        bounds_.push_back(boundsOf(route));
    }
    visited_.assign(routes.size(), 0);
    obstacleSeen_.assign(obstacles.size(), 0);
    for (int o = 0; o < int(obstacles.size()); ++o) {
        const Box& box = obstacles[std::size_t(o)];
        if (!box.hasInterior())
            continue;
        const double columns = std::floor(box.x2 / bucketSize) - std::floor(box.x1 / bucketSize) + 1;
        const double rows = std::floor(box.y2 / bucketSize) - std::floor(box.y1 / bucketSize) + 1;
        if (columns * rows > largestBucketCount) {
            largeObstacles_.push_back(o);
            continue;
        }
        for (auto column = std::int64_t(std::floor(box.x1 / bucketSize)); column * bucketSize <= box.x2; ++column)
            for (auto row = std::int64_t(std::floor(box.y1 / bucketSize)); row * bucketSize <= box.y2; ++row)
                obstacleBuckets_[bucketOf(column, row)].push_back(o);
    }
}

template <typename Visit>
void Nudger::forObstaclesNear(const Box& box, Visit visit) const {
    if (++obstacleVisit_ == 0) {
        std::fill(obstacleSeen_.begin(), obstacleSeen_.end(), 0);
        obstacleVisit_ = 1;
    }
    for (int o : largeObstacles_)
        visit(obstacles_[std::size_t(o)]);
    const double columns = std::floor(box.x2 / bucketSize) - std::floor(box.x1 / bucketSize) + 1;
    const double rows = std::floor(box.y2 / bucketSize) - std::floor(box.y1 / bucketSize) + 1;
    if (columns * rows > largestBucketCount) {  // a query as large as that looks at every obstacle
        for (const Box& obstacle : obstacles_)
            if (obstacle.hasInterior())
                visit(obstacle);
        return;
    }
    for (auto column = std::int64_t(std::floor(box.x1 / bucketSize)); column * bucketSize <= box.x2; ++column)
        for (auto row = std::int64_t(std::floor(box.y1 / bucketSize)); row * bucketSize <= box.y2; ++row) {
            const auto found = obstacleBuckets_.find(bucketOf(column, row));
            if (found == obstacleBuckets_.end())
                continue;
            for (int o : found->second)
                if (obstacleSeen_[std::size_t(o)] != obstacleVisit_) {
                    obstacleSeen_[std::size_t(o)] = obstacleVisit_;
                    visit(obstacles_[std::size_t(o)]);
                }
        }
}

void Nudger::file(int route, std::size_t first, std::size_t last) {
    const std::vector<Point>& points = routes_[route];
    for (std::size_t p = first; p + 1 < last; ++p) {
        const Box box = boxOf(points[p], points[p + 1]);
        for (auto column = std::int64_t(std::floor(box.x1 / bucketSize)); column * bucketSize <= box.x2; ++column)
            for (auto row = std::int64_t(std::floor(box.y1 / bucketSize)); row * bucketSize <= box.y2; ++row) {
                std::vector<int>& bucket = buckets_[bucketOf(column, row)];
                if (bucket.empty() || bucket.back() != route)
                    bucket.push_back(route);
            }
    }
}

template <typename Visit>
void Nudger::forRoutesNear(const Box& box, int skip, Visit visit) {
    if (++visit_ == 0) {
        std::fill(visited_.begin(), visited_.end(), 0);
        visit_ = 1;
    }
    for (auto column = std::int64_t(std::floor(box.x1 / bucketSize)); column * bucketSize <= box.x2; ++column) {
        for (auto row = std::int64_t(std::floor(box.y1 / bucketSize)); row * bucketSize <= box.y2; ++row) {
            const auto found = buckets_.find(bucketOf(column, row));
            if (found == buckets_.end())
                continue;
            for (int route : found->second) {
                if (route == skip || visited_[route] == visit_)
                    continue;
                visited_[route] = visit_;
                visit(route);
            }
        }
    }
}

void Nudger::reuse(std::vector<const std::vector<Point>*> previous, std::vector<Box> changedAreas,
                   std::vector<Box> newAreas) {
    previous_ = std::move(previous);
    changedAreas_ = std::move(changedAreas);
    newAreas_ = std::move(newAreas);
}

void Nudger::run() {
    if (distance_ <= 0)
        return;
    if (!previous_.empty())
        keepFarRoutes();
    else
        fileAll();
    pass(true);
    pass(false);
    // Spreading keeps every rule when it starts from routes that keep them, as it does when it keeps routes.
    if (previous_.empty() || !kept_.empty() || keepsItsRules())
        return;
    previous_.clear();  // start again from the routes as they came, spreading every cluster
    for (int r = 0; r < int(routes_.size()); ++r) {
        routes_[r] = before_[r];
        bounds_[r] = boundsOf(routes_[r]);
    }
    fileAll();
    pass(true);
    pass(false);
}

void Nudger::fileAll() {
    buckets_.clear();
    for (int r = 0; r < int(routes_.size()); ++r)
        file(r, 0, routes_[r].size());
}

void Nudger::markSpread(int route) {
    // A kept segment takes part only within four ideal distances of the segments spread now, which seldom move
    // farther.
    const std::vector<Point>& points = routes_[route];
    for (std::size_t p = 0; p + 1 < points.size(); ++p)
        forBuckets(boxOf(points[p], points[p + 1]).grown(4 * distance_),
                   [&](std::int64_t bucket) { spreadBuckets_.insert(bucket); });
}

void Nudger::keepFarRoutes() {
    // The new areas, filed under the buckets that they touch grown by the ideal distance; one too large for that
    // leaves every route to be spread.
    std::vector<Box> areas;
    std::unordered_map<std::int64_t, std::vector<int>> areaBuckets;
    areas.reserve(newAreas_.size());
    for (const Box& area : newAreas_) {
        const Box grown = area.grown(distance_);
        if (bucketCount(grown) > largestBucketCount) {
            fileAll();
            return;
        }
        areas.push_back(area);
        forBuckets(grown, [&](std::int64_t bucket) { areaBuckets[bucket].push_back(int(areas.size()) - 1); });
    }
    // A segment is near an area with an interior when it comes within the ideal distance of it, and near a new
    // segment when it runs along it (overlapping it along their line) less than the ideal distance away: across it,
    // or farther, nothing spreads the two apart.
    auto comesNear = [&](const Box& area, const Box& segment) {
        const bool horizontal = segment.y1 == segment.y2, areaHorizontal = area.y1 == area.y2;
        const bool point = segment.x1 == segment.x2 && horizontal, areaPoint = area.x1 == area.x2 && areaHorizontal;
        if (area.hasInterior() || areaPoint || point)
            return area.grown(distance_).touches(segment);
        if (horizontal != areaHorizontal)
            return false;
        const double across = horizontal ? std::abs(segment.y1 - area.y1) : std::abs(segment.x1 - area.x1);
        const double overlap = horizontal ? std::min(segment.x2, area.x2) - std::max(segment.x1, area.x1)
                                          : std::min(segment.y2, area.y2) - std::max(segment.y1, area.y1);
        return across < distance_ && overlap > 0;
    };
    auto nearArea = [&](const Point& a, const Point& b) {
        const Box box = boxOf(a, b);
        bool found = false;
        forBuckets(box, [&](std::int64_t bucket) {
            const auto filed = areaBuckets.find(bucket);
            if (!found && filed != areaBuckets.end())
                for (int k : filed->second)
                    found = found || comesNear(areas[std::size_t(k)], box);
        });
        return found;
    };
    // Each route is filed in the form it takes here.
    kept_.assign(routes_.size(), 0);
    for (int r = 0; r < int(routes_.size()); ++r) {
        const std::vector<Point>* previous = previous_[r];
        bool near = !previous || previous->size() != routes_[r].size();
        const std::vector<Point>* const forms[] = {&routes_[r], previous};
        for (const std::vector<Point>* points : forms)
            for (std::size_t p = 0; !near && p + 1 < points->size(); ++p)
                near = nearArea((*points)[p], (*points)[p + 1]);
        if (!near) {
            kept_[r] = 1;
            routes_[r] = *previous;
            bounds_[r] = boundsOf(routes_[r]);
        }
        file(r, 0, routes_[r].size());
    }
    std::vector<int> spread;
    for (int r = 0; r < int(routes_.size()); ++r)
        if (!kept_[r])
            spread.push_back(r);
    spreadCrossedKept(std::move(spread));
}

void Nudger::spreadCrossedKept(std::vector<int> spread) {
    // Spreading never makes two routes cross more often than they may, but it starts from the routes as they
    // came: a kept route that one of those crosses too often is spread too, and so on.
    for (std::size_t next = 0; next < spread.size(); ++next) {
        const int r = spread[next];
        const std::vector<Point>& points = routes_[r];
        std::vector<int> near;
        for (std::size_t p = 0; p + 1 < points.size(); ++p)
            forRoutesNear(boxOf(points[p], points[p + 1]), r, [&](int other) {
                if (kept_[std::size_t(other)])
                    near.push_back(other);
            });
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        routeSpans_.assign(points.data(), points.data() + points.size());
        // Routes whose bounds do not overlap cannot cross; routes that do not cross need no allowance.
        for (int other : near) {
            if (!kept_[std::size_t(other)] || !bounds_[std::size_t(r)].touches(bounds_[std::size_t(other)]))
                continue;
            if (const int crossings = routeSpans_.with(routes_[other]);
                crossings > 0 && crossings > allowance(r, other)) {
                kept_[std::size_t(other)] = 0;
                routes_[other] = before_[other];
                bounds_[other] = boundsOf(routes_[other]);
                file(other, 0, routes_[other].size());
                spread.push_back(other);
            }
        }
    }
    for (int r : spread)
        markSpread(r);
}

bool Nudger::nearSpread(const Point& a, const Point& b) const {
    bool near = false;
    forBuckets(boxOf(a, b), [&](std::int64_t bucket) { near = near || spreadBuckets_.count(bucket) != 0; });
    return near;
}

bool Nudger::takePrevious(const std::vector<Segment>& group, bool horizontal) {
    Box area{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const Segment& s : group) {
        const std::vector<Point>* previous = previous_[s.route];
        if (!previous || previous->size() != routes_[s.route].size())
            return false;
        for (const Point& p : {routes_[s.route][s.index], routes_[s.route][s.index + 1], (*previous)[s.index],
                               (*previous)[s.index + 1]}) {
            area.x1 = std::min(area.x1, p.x);
            area.y1 = std::min(area.y1, p.y);
            area.x2 = std::max(area.x2, p.x);
            area.y2 = std::max(area.y2, p.y);
        }
    }
    for (const Box& changed : changedAreas_)
        if (changed.touches(area))
            return false;
    for (const Segment& s : group)
        place(s.route, s.index, coordinate((*previous_[s.route])[s.index], horizontal), horizontal);
    // The routes around may have changed within their own areas: the lines taken up must still leave every
    // neighbour its direction and a length.
    auto wellFormed = [&](const Segment& s) {
        const std::vector<Point>& points = routes_[s.route];
        for (int p = std::max(s.index - 1, 0); p <= s.index + 1 && p + 1 < int(points.size()); ++p)
            if (points[p] == points[p + 1] ||
                segmentDir(points[p], points[p + 1]) != segmentDir(before_[s.route][p], before_[s.route][p + 1]))
                return false;
        return true;
    };
    if (std::all_of(group.begin(), group.end(), wellFormed))
        return true;
    for (const Segment& s : group)
        place(s.route, s.index, s.line, horizontal);
    return false;
}

void Nudger::place(int route, int index, double line, bool horizontal) {
    std::vector<Point>& points = routes_[route];
    for (int p : {index, index + 1}) {
        if (horizontal)
            points[p].y = line;
        else
            points[p].x = line;
    }
    bounds_[route] = boundsOf(points);
    file(route, std::size_t(std::max(index - 1, 0)), std::min<std::size_t>(std::size_t(index) + 3, points.size()));
}

bool Nudger::keepsItsRules() {
    // The routes that came out as last time, and their crossings, were checked then. Routes that cross are near
    // each other both ways, so the crossings of a route with one checked before it were counted then.
    std::vector<char> checked(routes_.size(), 0);
    for (int r = 0; r < int(routes_.size()); ++r) {
        const std::vector<Point>& points = routes_[r];
        if (previous_[r] && *previous_[r] == points)
            continue;
        checked[std::size_t(r)] = 1;
        for (std::size_t p = 0; p + 1 < points.size(); ++p) {
            if (points[p] == points[p + 1] ||
                segmentDir(points[p], points[p + 1]) != segmentDir(before_[r][p], before_[r][p + 1]))
                return false;
        }
        std::vector<int> near;
        for (std::size_t p = 0; p + 1 < points.size(); ++p)
            forRoutesNear(boxOf(points[p], points[p + 1]), r, [&](int other) { near.push_back(other); });
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        routeSpans_.assign(points.data(), points.data() + points.size());
        for (int other : near)
            if (const int crossings = checked[std::size_t(other)] ? 0 : routeSpans_.with(routes_[other]);
                crossings > 0 && crossings > allowance(r, other))
                return false;
    }
    return true;
}

void Nudger::pass(bool horizontal) {
    std::vector<Segment> segments;
    bool anyMoves = false;
    for (int r = 0; r < int(routes_.size()); ++r) {
        const std::vector<Point>& points = routes_[r];
        const bool kept = !kept_.empty() && kept_[std::size_t(r)];
        const int last = int(points.size()) - 2;
        const int margin = nearEnds_ ? 1 : 2;
        for (int k = 0; k <= last; ++k) {
            const Point& a = points[k];
            const Point& b = points[k + 1];
            if ((a.y == b.y) != horizontal || (kept && !nearSpread(a, b)))
                continue;
            const double from = horizontal ? std::min(a.x, b.x) : std::min(a.y, b.y);
            const double to = horizontal ? std::max(a.x, b.x) : std::max(a.y, b.y);
            // The segments that never move are there for the others to keep away from.
            Segment segment{r, k, coordinate(a, horizontal), from, to};
            segment.fixed = kept || k < margin || k > last - margin;
            if (!segment.fixed)  // one that never moves needs its band only beside one that moves
                findBand(segment, horizontal);
            anyMoves = anyMoves || !segment.fixed;
            segments.push_back(segment);
        }
    }
    if (!anyMoves)
        return;
    std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
        if (a.line != b.line)
            return a.line < b.line;
        if (a.from != b.from)
            return a.from < b.from;
        return a.route != b.route ? a.route < b.route : a.index < b.index;
    });

    // The order across the lines: by line, and on one line cluster by cluster (segments each overlapping or
    // touching the extent of those before it), each cluster in the order in which its routes part.
    std::vector<Segment> ordered;
    ordered.reserve(segments.size());
    std::vector<Segment> cluster;
    for (std::size_t k = 0; k < segments.size();) {
        cluster.assign(1, segments[k]);
        double reach = segments[k].to;
        std::size_t next = k + 1;
        while (next < segments.size() && segments[next].line == segments[k].line && segments[next].from <= reach) {
            cluster.push_back(segments[next]);
            reach = std::max(reach, segments[next].to);
            ++next;
        }
        k = next;
        const bool severalRoutes = std::any_of(cluster.begin(), cluster.end(),
                                               [&](const Segment& s) { return s.route != cluster.front().route; });
        if (severalRoutes) {
            for (int i : crossOrder(cluster))
                ordered.push_back(cluster[i]);
        } else {
            ordered.insert(ordered.end(), cluster.begin(), cluster.end());
        }
    }
    const int n = int(ordered.size());

    // Which segments share a channel: the neighbours across it, found by sweeping along it. Segments of different
    // routes there keep the ideal distance and their order. A segment that moves stays within its band, held by two
    // walls of its own; one that never moves stands in each of its constraints as a wall of that constraint's own,
    // so that it joins nothing together.
    Separation separation;
    std::vector<int> value(std::size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        const Segment& s = ordered[std::size_t(i)];
        if (s.fixed)
            continue;
        value[std::size_t(i)] = separation.add(s.line, 1.0);
        if (std::isfinite(s.low))
            separation.require(separation.add(s.low, fixedWeight), value[std::size_t(i)], 0.0);
        if (std::isfinite(s.high))
            separation.require(value[std::size_t(i)], separation.add(s.high, fixedWeight), 0.0);
    }
    std::vector<std::pair<int, int>> pairs;
    auto neighbours = [&](int a, int b) {
        Segment& lower = ordered[a];
        Segment& upper = ordered[b];
        // Segments of one route, and segments that never move, need no distance between them.
        if (lower.route == upper.route || (lower.fixed && upper.fixed))
            return;
        const double overlap = std::min(lower.to, upper.to) - std::max(lower.from, upper.from);
        // Segments that only touch meet where they touch when they lie on one line; across an obstacle they never
        // meet.
        if (overlap < 0 || (overlap == 0 && (lower.line != upper.line || touchSide(lower, upper) >= 0)))
            return;
        for (Segment* s : {&lower, &upper})
            if (!s->banded)
                findBand(*s, horizontal);
        if (lower.high < upper.line || upper.low > lower.line) {
            const double from = std::max(lower.from, upper.from), to = std::min(lower.to, upper.to);
            const Box between = horizontal ? Box{from, lower.line, to, upper.line} : Box{lower.line, from, upper.line, to};
            bool separated = false;
            forObstaclesNear(between, [&](const Box& box) {
                const double across1 = horizontal ? box.x1 : box.y1, across2 = horizontal ? box.x2 : box.y2;
                const double near1 = horizontal ? box.y1 : box.x1, near2 = horizontal ? box.y2 : box.x2;
                separated = separated || (across1 < to && from < across2 && lower.line <= near1 && near2 <= upper.line);
            });
            if (separated)
                return;
        }
        pairs.emplace_back(a, b);
    };
    {
        // By place; at one place openings before closings (segments that touch are neighbours for a moment),
        // each by segment.
        constexpr std::uint32_t closing = std::uint32_t(1) << 31;
        std::vector<SweepEvent> events, scratch;
        events.reserve(2 * std::size_t(n));
        for (int i = 0; i < n; ++i) {
            events.push_back({orderKey(ordered[i].from), std::uint32_t(i)});
            events.push_back({orderKey(ordered[i].to), closing | std::uint32_t(i)});
        }
        sortEvents(events, scratch);
        std::vector<int> active;  // sorted, by the order across the lines; a segment opens and closes once
        for (const SweepEvent& event : events) {
            const int segment = int(event.rest & ~closing);
            if (!(event.rest & closing)) {
                const auto at = active.insert(std::lower_bound(active.begin(), active.end(), segment), segment);
                if (at != active.begin())
                    neighbours(*std::prev(at), segment);
                if (std::next(at) != active.end())
                    neighbours(segment, *std::next(at));
            } else {
                const auto at = std::lower_bound(active.begin(), active.end(), segment);
                if (at != active.begin() && std::next(at) != active.end())
                    neighbours(*std::prev(at), *std::next(at));
                active.erase(at);
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (const auto& [a, b] : pairs) {
        const int lower = ordered[std::size_t(a)].fixed ? separation.add(ordered[std::size_t(a)].line, fixedWeight)
                                                        : value[std::size_t(a)];
        const int upper = ordered[std::size_t(b)].fixed ? separation.add(ordered[std::size_t(b)].line, fixedWeight)
                                                        : value[std::size_t(b)];
        separation.require(lower, upper, distance_);
    }
    separation.solve();

    // Each group of segments pushed together moves as one, unless it can take up the last transaction's lines:
    // first all groups that can, so that the groups spread then see them in place.
    std::vector<std::vector<int>> groups(std::size_t(separation.blocks()));
    for (int i = 0; i < n; ++i)
        if (value[std::size_t(i)] >= 0 && separation.block(value[std::size_t(i)]) >= 0)
            groups[std::size_t(separation.block(value[std::size_t(i)]))].push_back(i);
    std::vector<std::vector<Segment>> toSpread;
    std::vector<std::vector<double>> toLines;
    std::vector<Segment> group;
    for (const std::vector<int>& members : groups) {
        const bool pushed = std::any_of(members.begin(), members.end(), [&](int i) {
            return separation.position(value[std::size_t(i)]) != ordered[std::size_t(i)].line;
        });
        if (!pushed)
            continue;
        group.clear();
        for (int i : members)
            group.push_back(ordered[std::size_t(i)]);
        if (!previous_.empty() && kept_.empty() && takePrevious(group, horizontal))
            continue;
        toLines.emplace_back();
        for (int i : members)
            toLines.back().push_back(separation.position(value[std::size_t(i)]));
        toSpread.push_back(group);
    }
    for (std::size_t g = 0; g < toSpread.size(); ++g)
        spread(toSpread[g], std::move(toLines[g]), horizontal);
}

std::vector<int> Nudger::crossOrder(const std::vector<Segment>& cluster) const {
    const int n = int(cluster.size());
    // lower[i * n + k] says cluster[i] goes on the lower side of cluster[k].
    std::vector<char> lower(std::size_t(n) * std::size_t(n), 0);
    std::vector<int> pending(n, 0);
    for (int i = 0; i < n; ++i) {
        for (int k = i + 1; k < n; ++k) {
            const Segment& a = cluster[i];
            const Segment& b = cluster[k];
            if (a.route == b.route || std::max(a.from, b.from) > std::min(a.to, b.to))
                continue;
            const int s = std::max(a.from, b.from) == std::min(a.to, b.to) ? touchSide(a, b) : side(a, b);
            if (s < 0) {
                lower[std::size_t(i) * n + k] = 1;
                ++pending[k];
            } else if (s > 0) {
                lower[std::size_t(k) * n + i] = 1;
                ++pending[i];
            }
        }
    }
    std::vector<int> order;
    std::vector<char> placed(n, 0);
    while (int(order.size()) < n) {
        int pick = -1;
        for (int i = 0; i < n && pick < 0; ++i)
            if (!placed[i] && pending[i] == 0)
                pick = i;
        for (int i = 0; i < n && pick < 0; ++i)  // the order has a cycle: some crossing cannot be avoided
            if (!placed[i])
                pick = i;
        placed[pick] = 1;
        order.push_back(pick);
        for (int k = 0; k < n; ++k)
            if (lower[std::size_t(pick) * n + k])
                --pending[k];
    }

    // Segments that never move hold the line together: one that moves cannot pass between them, so it goes to the
    // side on which it lies of the one it runs along longest.
    int firstFixed = n, lastFixed = -1;
    for (int k = 0; k < n; ++k)
        if (cluster[order[k]].fixed) {
            firstFixed = std::min(firstFixed, k);
            lastFixed = k;
        }
    if (lastFixed - firstFixed < 2)
        return order;
    std::vector<int> below, held, above;
    for (int k = firstFixed; k <= lastFixed; ++k) {
        const Segment& m = cluster[order[k]];
        if (m.fixed) {
            held.push_back(order[k]);
            continue;
        }
        int along = -1;
        double longest = -1.0;
        for (int f = 0; f < n; ++f) {
            const double shared = std::min(m.to, cluster[f].to) - std::max(m.from, cluster[f].from);
            if (cluster[f].fixed && cluster[f].route != m.route && shared > longest) {
                longest = shared;
                along = f;
            }
        }
        const int s = along < 0 ? 0 : longest > 0 ? side(m, cluster[along]) : touchSide(m, cluster[along]);
        (s > 0 ? above : below).push_back(order[k]);
    }
    std::vector<int> result(order.begin(), order.begin() + firstFixed);
    for (const std::vector<int>* part : {&below, &held, &above})
        result.insert(result.end(), part->begin(), part->end());
    result.insert(result.end(), order.begin() + lastFixed + 1, order.end());
    return result;
}

void Nudger::findBand(Segment& segment, bool horizontal) const {
    segment.banded = true;
    auto look = [&](const Box& box) {
        const double across1 = horizontal ? box.x1 : box.y1, across2 = horizontal ? box.x2 : box.y2;
        if (!(across1 < segment.to && segment.from < across2))
            return;
        const double near1 = horizontal ? box.y1 : box.x1, near2 = horizontal ? box.y2 : box.x2;
        if (near2 <= segment.line)
            segment.low = std::max(segment.low, near2);
        else if (near1 >= segment.line)
            segment.high = std::min(segment.high, near1);
        else
            segment.fixed = true;  // the line runs through an obstacle: leave it
    };
    // Near the line first: the nearest obstacle on a side found within a reach is the nearest of all. Obstacles
    // farther than the largest reach bound no spreading.
    for (const double reach : {256.0, bandReach}) {
        segment.low = -std::numeric_limits<double>::infinity();
        segment.high = std::numeric_limits<double>::infinity();
        const Box near = horizontal ? Box{segment.from, segment.line - reach, segment.to, segment.line + reach}
                                    : Box{segment.line - reach, segment.from, segment.line + reach, segment.to};
        forObstaclesNear(near, look);
        if (segment.line - segment.low <= reach && segment.high - segment.line <= reach)
            return;
    }
}

void Nudger::spread(const std::vector<Segment>& group, std::vector<double> lines, bool horizontal) {
    // The group keeps its shape where its members' bands allow: it moves across them as a whole, squeezed to a
    // smaller distance where they are too narrow for it; where no shape fits, each member goes as near its place
    // as its band allows.
    const int n = int(group.size());
    std::vector<double> lowest(n), highest(n);  // the bands, a segment that never moves held on its line
    for (int i = 0; i < n; ++i) {
        lowest[i] = group[i].fixed ? group[i].line : group[i].low;
        highest[i] = group[i].fixed ? group[i].line : group[i].high;
    }
    const double base = *std::min_element(lines.begin(), lines.end());
    std::vector<double> offsets(n);
    double middle = 0.0, offsetMiddle = 0.0;
    for (int i = 0; i < n; ++i) {
        offsets[i] = lines[i] - base;
        middle += lines[i] / n;
        offsetMiddle += offsets[i] / n;
    }
    // The starts at which the group, squeezed by the factor, lies within every band.
    auto startRange = [&](double squeeze) {
        double from = -std::numeric_limits<double>::infinity(), to = std::numeric_limits<double>::infinity();
        for (int i = 0; i < n; ++i) {
            from = std::max(from, lowest[i] - squeeze * offsets[i]);
            to = std::min(to, highest[i] - squeeze * offsets[i]);
        }
        return std::make_pair(from, to);
    };
    // The largest squeeze at which a start fits: each pair of members with different offsets bounds it.
    auto largestSqueeze = [&]() {
        double squeeze = 1.0, least = 0.0;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k) {
                if (offsets[i] < offsets[k])
                    squeeze = std::min(squeeze, (highest[k] - lowest[i]) / (offsets[k] - offsets[i]));
                else if (offsets[i] > offsets[k])
                    least = std::max(least, (lowest[i] - highest[k]) / (offsets[i] - offsets[k]));
                else if (lowest[i] > highest[k])
                    return -1.0;
            }
        return squeeze >= least ? squeeze : -1.0;
    };
    auto [from, to] = startRange(1.0);
    if (from <= to) {
        const double start = std::clamp(base, from, to);
        for (int i = 0; i < n; ++i)
            lines[i] = start + offsets[i];
    } else if (const double squeeze = largestSqueeze(); squeeze >= 0.0 && (std::tie(from, to) = startRange(squeeze),
                                                                            from <= to)) {
        // Squeezed, the group keeps its middle where it would have been.
        const double start = std::clamp(middle - squeeze * offsetMiddle, from, to);
        for (int i = 0; i < n; ++i)
            lines[i] = start + squeeze * offsets[i];
    }
    // Also against rounding: no member leaves its band.
    for (int i = 0; i < n; ++i)
        lines[i] = std::clamp(lines[i], lowest[i], highest[i]);

    // The farthest moves first, so that a segment never has to pass one that is still to move out of its way;
    // then once more those refused, to the full distance or half of it.
    std::vector<std::pair<const Segment*, double>> moves;
    for (int i = 0; i < n; ++i)
        if (!group[i].fixed && lines[i] != group[i].line)
            moves.emplace_back(&group[i], lines[i]);
    std::stable_sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) {
        return std::abs(a.second - a.first->line) > std::abs(b.second - b.first->line);
    });
    std::vector<std::pair<const Segment*, double>> refused;
    for (const auto& [segment, target] : moves)
        if (!tryMove(*segment, target, horizontal))
            refused.emplace_back(segment, target);
    for (const auto& [segment, target] : refused)
        if (!tryMove(*segment, target, horizontal))
            tryMove(*segment, segment->line + (target - segment->line) / 2, horizontal);
}

int Nudger::touchSide(const Segment& a, const Segment& b) const {
    // Where the two meet, each route turns off the line to one side; a segment whose route turns to the lower side
    // goes below the other, so that the two turns do not run along each other.
    auto turn = [&](const Segment& s, double at) {
        const std::vector<Point>& points = routes_[s.route];
        const Point& first = points[s.index];
        const bool horizontal = first.y == points[s.index + 1].y;
        const int end = (horizontal ? first.x : first.y) == at ? s.index : s.index + 1;
        const int beyond = end == s.index ? end - 1 : end + 1;
        if (beyond < 0 || beyond >= int(points.size()))
            return 0;
        const double away = coordinate(points[beyond], horizontal) - coordinate(points[end], horizontal);
        return away < 0 ? -1 : away > 0 ? 1 : 0;
    };
    const double at = a.to == b.from ? a.to : b.to == a.from ? a.from : std::numeric_limits<double>::quiet_NaN();
    if (a.route == b.route || a.line != b.line || !(at == at))
        return 0;
    const int turnA = turn(a, at), turnB = turn(b, at);
    return turnA == turnB ? 0 : turnA;
}

int Nudger::side(const Segment& a, const Segment& b) const {
    const std::vector<Point>& pa = routes_[a.route];
    const std::vector<Point>& pb = routes_[b.route];
    const Dir u = segmentDir(pa[a.index], pa[a.index + 1]);
    const bool sameWay = segmentDir(pb[b.index], pb[b.index + 1]) == u;
    int sigma = walk(a.route, a.index, true, b.route, b.index, sameWay, u);
    if (sigma == 0)
        sigma = -walk(a.route, a.index, false, b.route, b.index, !sameWay, opposite(u));
    if (sigma == 0)
        return 0;
    // The offset direction t with turnSide(u, t) == sigma, as a sign on the axis across the line.
    switch (u) {
    case East: return sigma;
    case West: return -sigma;
    case South: return -sigma;
    case North: return sigma;
    }
    return 0;
}

int Nudger::walk(int a, int ia, bool aForward, int b, int ib, bool bForward, Dir u) const {
    const std::vector<Point>& pa = routes_[a];
    const std::vector<Point>& pb = routes_[b];
    auto endOf = [](const std::vector<Point>& p, int i, bool forward) { return forward ? p[i + 1] : p[i]; };
    auto nextOf = [](const std::vector<Point>& p, int i, bool forward) {
        return forward ? (i + 2 < int(p.size()) ? i + 1 : -1) : i - 1;
    };
    auto dirOf = [](const std::vector<Point>& p, int i, bool forward) {
        return forward ? segmentDir(p[i], p[i + 1]) : segmentDir(p[i + 1], p[i]);
    };
    for (std::size_t guard = 0; guard < pa.size() + pb.size(); ++guard) {
        const double endA = along(endOf(pa, ia, aForward), u);
        const double endB = along(endOf(pb, ib, bForward), u);
        const int nextA = nextOf(pa, ia, aForward);
        const int nextB = nextOf(pb, ib, bForward);
        if (endA < endB)
            return nextA < 0 ? 0 : turnSide(u, dirOf(pa, nextA, aForward));
        if (endB < endA)
            return nextB < 0 ? 0 : -turnSide(u, dirOf(pb, nextB, bForward));
        if (nextA < 0 || nextB < 0)
            return 0;
        const Dir da = dirOf(pa, nextA, aForward);
        const Dir db = dirOf(pb, nextB, bForward);
        if (da != db)
            return turnSide(u, da);
        u = da;  // both turn the same way: the shared stretch goes on round the corner
        ia = nextA;
        ib = nextB;
    }
    return 0;
}

bool Nudger::tryMove(const Segment& segment, double line, bool horizontal) {
    std::vector<Point>& route = routes_[segment.route];
    std::vector<Point>& moved = moved_;  // scratch space kept for its memory
    moved.assign(route.begin(), route.end());
    const int k = segment.index;
    for (int p : {k, k + 1}) {
        if (horizontal)
            moved[p].y = line;
        else
            moved[p].x = line;
    }
    // The neighbours keep their direction and a length that is positive and not much shorter than before.
    for (int p : {k - 1, k + 1}) {
        if (p < 0 || p + 1 >= int(moved.size()))
            continue;
        const Point& a = moved[p];
        const Point& b = moved[p + 1];
        if (a == b || segmentDir(a, b) != segmentDir(route[p], route[p + 1]))
            return false;
        const double length = std::abs(a.x - b.x) + std::abs(a.y - b.y);
        const double was = std::abs(route[p].x - route[p + 1].x) +
                           std::abs(route[p].y - route[p + 1].y);
        if (length < std::min(was, shortestSegment))
            return false;
    }
    // Obstacles need no check here: spread() keeps every target within the band that is free over the segment's
    // extent, and the neighbours only stretch within that band at the segment's ends.
    // Only the area the segment sweeps changes: the segment there and the stretches its neighbours gain or lose.
    // Routes with no segment in it keep their crossings with this one; for the others only the changed segments
    // are counted first, and the whole routes only when those cross more than before.
    Box swept = boxOf(route[k], route[k + 1]);
    const Box sweptTo = boxOf(moved[k], moved[k + 1]);
    swept = {std::min(swept.x1, sweptTo.x1), std::min(swept.y1, sweptTo.y1), std::max(swept.x2, sweptTo.x2),
             std::max(swept.y2, sweptTo.y2)};
    const std::size_t first = std::size_t(std::max(k - 1, 0));
    const std::size_t last = std::min<std::size_t>(std::size_t(k) + 3, moved.size());
    oldSpans_.assign(route.data() + first, route.data() + last);
    newSpans_.assign(moved.data() + first, moved.data() + last);
    bool movedSpans = false;  // made when first needed
    // Outside the swept area the parts before and after the move are the same, so crossings can change only with
    // segments of other routes that reach into it, and so can overlaps.
    bool refused = false;
    forRoutesNear(swept, segment.route, [&](int other) {
        if (refused || !bounds_[other].touches(swept))
            return;
        const std::vector<Point>& points = routes_[other];
        bool reaches = false;
        int crossingsBefore = 0, crossingsAfter = 0;
        for (std::size_t p = 0; p + 1 < points.size(); ++p) {
            const Point& c = points[p];
            const Point& d = points[p + 1];
            if (!boxOf(c, d).touches(swept))
                continue;
            reaches = true;
            if (runsAlong(moved[k], moved[k + 1], c, d)) {
                refused = true;  // spreading must not make a new overlap
                return;
            }
            crossingsBefore += oldSpans_.with(c, d);
            crossingsAfter += newSpans_.with(c, d);
        }
        if (reaches && crossingsAfter > crossingsBefore) {
            if (!movedSpans) {
                movedSpans_.assign(moved.data(), moved.data() + moved.size());
                movedSpans = true;
            }
            refused = movedSpans_.with(points) > allowance(segment.route, other);
        }
    });
    if (refused)
        return false;
    route.swap(moved);
    bounds_[segment.route] = boundsOf(route);
    file(segment.route, first, last);
    // Groups taken up later must not overlook a move that leaves the segment elsewhere than last time.
    const std::vector<Point>* previous = previous_.empty() ? nullptr : previous_[segment.route];
    if (!previous_.empty() &&
        !(previous && previous->size() == route.size() && coordinate((*previous)[k], horizontal) == line))
        changedAreas_.push_back(swept);
    return true;
}

int Nudger::allowance(int a, int b) { return meetings_.of(stamps_[a], before_[a], stamps_[b], before_[b]); }

std::uint32_t MeetingCounts::newStamp() {
    if (++nextStamp_ == 0) {  // the stamps start again: no count may be taken for a route it was not made for
        clear();
        nextStamp_ = 1;
    }
    return nextStamp_;
}

void MeetingCounts::clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{0, 0});
    size_ = 0;
    zeroCount_ = -1;
}

MeetingCounts::Slot& MeetingCounts::slotOf(std::uint64_t key) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;; at = (at + 1) & mask)
        if (slots_[at].key == key || slots_[at].key == 0)
            return slots_[at];
}

int MeetingCounts::of(std::uint32_t a, const std::vector<Point>& ra, std::uint32_t b, const std::vector<Point>& rb) {
    const std::uint64_t key = a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
    if (key == 0) {
        if (zeroCount_ < 0)
            zeroCount_ = meetings(ra, rb);
        return zeroCount_;
    }
    if (!slots_.empty()) {
        const Slot& found = slotOf(key);
        if (found.key == key)
            return found.count;
    }
    if (size_ >= largestMeetingCounts)
        clear();
    const int count = meetings(ra, rb);
    if (2 * (size_ + 1) > slots_.size()) {  // at most half full: grow and file the counts anew
        std::vector<Slot> old(std::max<std::size_t>(1024, 2 * slots_.size()), Slot{0, 0});
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.key != 0)
                slotOf(slot.key) = slot;
    }
    slotOf(key) = Slot{key, count};
    ++size_;
    return count;
}

} // namespace orthoroute::detail
