#include "Nudging.h"

#include "Contacts.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

/// Segments shorter than this after a move are refused unless they were that short already.
constexpr double shortestSegment = 1.0;

/// Above this many counts (about ten megabytes) the remembered meetings are forgotten; most are then of routes
/// searched anew since.
constexpr std::size_t largestMeetingCounts = 1u << 18;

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
    for (int r = 0; r < int(routes.size()); ++r)
        file(r, 0, routes[r].size());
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

void Nudger::reuse(std::vector<const std::vector<Point>*> previous, std::vector<Box> changedAreas) {
    previous_ = std::move(previous);
    changedAreas_ = std::move(changedAreas);
}

void Nudger::run() {
    if (distance_ <= 0)
        return;
    pass(true);
    pass(false);
    if (previous_.empty() || keepsItsRules())
        return;
    previous_.clear();  // start again from the routes as they came, spreading every cluster
    buckets_.clear();
    for (int r = 0; r < int(routes_.size()); ++r) {
        routes_[r] = before_[r];
        bounds_[r] = boundsOf(routes_[r]);
        file(r, 0, routes_[r].size());
    }
    pass(true);
    pass(false);
}

bool Nudger::takePrevious(const std::vector<Segment>& cluster, bool horizontal) {
    Box area{cluster.front().from, cluster.front().line, cluster.front().to, cluster.front().line};
    if (!horizontal)
        area = {cluster.front().line, cluster.front().from, cluster.front().line, cluster.front().to};
    for (const Segment& s : cluster) {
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
    for (const Segment& s : cluster)
        place(s.route, s.index, coordinate((*previous_[s.route])[s.index], horizontal), horizontal);
    return true;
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
    // The routes that came out as last time, and their crossings, were checked then.
    for (int r = 0; r < int(routes_.size()); ++r) {
        const std::vector<Point>& points = routes_[r];
        if (previous_[r] && *previous_[r] == points)
            continue;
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
        for (int other : near)
            if (properCrossings(points, routes_[other]) > allowance(r, other))
                return false;
    }
    return true;
}

void Nudger::pass(bool horizontal) {
    std::vector<Segment> segments;
    for (int r = 0; r < int(routes_.size()); ++r) {
        const std::vector<Point>& points = routes_[r];
        const int last = int(points.size()) - 2;
        const int margin = nearEnds_ ? 1 : 2;
        for (int k = margin; k <= last - margin; ++k) {
            const Point& a = points[k];
            const Point& b = points[k + 1];
            if ((a.y == b.y) != horizontal)
                continue;
            const double from = horizontal ? std::min(a.x, b.x) : std::min(a.y, b.y);
            const double to = horizontal ? std::max(a.x, b.x) : std::max(a.y, b.y);
            segments.push_back({r, k, coordinate(a, horizontal), from, to});
        }
    }
    std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
        if (a.line != b.line)
            return a.line < b.line;
        if (a.from != b.from)
            return a.from < b.from;
        return a.route != b.route ? a.route < b.route : a.index < b.index;
    });
    std::vector<Segment> cluster;
    for (std::size_t k = 0; k < segments.size();) {
        // A cluster: segments on one line, each overlapping the extent of those before it by a positive length.
        cluster.assign(1, segments[k]);
        double reach = segments[k].to;
        std::size_t next = k + 1;
        while (next < segments.size() && segments[next].line == segments[k].line && segments[next].from < reach) {
            cluster.push_back(segments[next]);
            reach = std::max(reach, segments[next].to);
            ++next;
        }
        k = next;
        const bool severalRoutes = std::any_of(cluster.begin(), cluster.end(),
                                               [&](const Segment& s) { return s.route != cluster.front().route; });
        if (severalRoutes && (previous_.empty() || !takePrevious(cluster, horizontal)))
            spread(cluster, horizontal);
    }
}

void Nudger::spread(std::vector<Segment>& cluster, bool horizontal) {
    const int n = int(cluster.size());
    // The order across the line: lower[i][k] says cluster[i] goes on the lower side of cluster[k].
    std::vector<std::vector<char>> lower(n, std::vector<char>(n, 0));
    std::vector<int> pending(n, 0);
    for (int i = 0; i < n; ++i) {
        for (int k = i + 1; k < n; ++k) {
            const Segment& a = cluster[i];
            const Segment& b = cluster[k];
            if (a.route == b.route || std::max(a.from, b.from) >= std::min(a.to, b.to))
                continue;
            const int s = side(a, b);
            if (s < 0) {
                lower[i][k] = 1;
                ++pending[k];
            } else if (s > 0) {
                lower[k][i] = 1;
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
            if (lower[pick][k])
                --pending[k];
    }

    // The free channel around the line over the cluster's extent.
    const double line = cluster.front().line;
    double from = cluster.front().from, to = cluster.front().to;
    for (const Segment& s : cluster) {
        from = std::min(from, s.from);
        to = std::max(to, s.to);
    }
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    for (const Box& box : obstacles_) {
        if (!box.hasInterior())
            continue;
        const double across1 = horizontal ? box.x1 : box.y1, across2 = horizontal ? box.x2 : box.y2;
        if (!(across1 < to && from < across2))
            continue;
        const double near1 = horizontal ? box.y1 : box.x1, near2 = horizontal ? box.y2 : box.x2;
        if (near2 <= line)
            low = std::max(low, near2);
        else if (near1 >= line)
            high = std::min(high, near1);
        else
            return;  // the line runs through an obstacle: leave it
    }
    double step = distance_;
    if (n > 1 && high - low < step * (n - 1))
        step = (high - low) / (n - 1);
    const double span = step * (n - 1);
    double start = std::clamp(line - span / 2, low, std::max(low, high - span));

    // The farthest moves first, so that a segment never has to pass one that is still to move out of its way;
    // then once more those refused, to the full distance or half of it.
    std::vector<std::pair<const Segment*, double>> moves;
    for (int k = 0; k < n; ++k) {
        const double target = std::clamp(start + step * k, low, high);
        if (target != cluster[order[k]].line)
            moves.emplace_back(&cluster[order[k]], target);
    }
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
    // Obstacles need no check here: spread() keeps every target within the band that is free over the whole
    // cluster's extent, and the neighbours only stretch within that band at the segment's ends.
    // Only the area the segment sweeps changes: the segment there and the stretches its neighbours gain or lose.
    // Routes with no segment in it keep their crossings with this one; for the others only the changed segments
    // are counted first, and the whole routes only when those cross more than before.
    Box swept = boxOf(route[k], route[k + 1]);
    const Box sweptTo = boxOf(moved[k], moved[k + 1]);
    swept = {std::min(swept.x1, sweptTo.x1), std::min(swept.y1, sweptTo.y1), std::max(swept.x2, sweptTo.x2),
             std::max(swept.y2, sweptTo.y2)};
    const std::size_t first = std::size_t(std::max(k - 1, 0));
    const std::size_t last = std::min<std::size_t>(std::size_t(k) + 3, moved.size());
    std::vector<Point>& oldPart = oldPart_;
    std::vector<Point>& newPart = newPart_;
    oldPart.assign(route.begin() + first, route.begin() + last);
    newPart.assign(moved.begin() + first, moved.begin() + last);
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
            crossingsBefore += properCrossings(oldPart, c, d);
            crossingsAfter += properCrossings(newPart, c, d);
        }
        if (reaches && crossingsAfter > crossingsBefore)
            refused = properCrossings(moved, points) > allowance(segment.route, other);
    });
    if (refused)
        return false;
    route.swap(moved);
    bounds_[segment.route] = boundsOf(route);
    file(segment.route, first, last);
    if (!previous_.empty())
        changedAreas_.push_back(swept);  // clusters taken up later must not overlook this move
    return true;
}

int Nudger::allowance(int a, int b) { return meetings_.of(stamps_[a], before_[a], stamps_[b], before_[b]); }

std::uint32_t MeetingCounts::newStamp() {
    if (++nextStamp_ == 0) {  // the stamps start again: no count may be taken for a route it was not made for
        counts_.clear();
        nextStamp_ = 1;
    }
    return nextStamp_;
}

int MeetingCounts::of(std::uint32_t a, const std::vector<Point>& ra, std::uint32_t b, const std::vector<Point>& rb) {
    const std::uint64_t key = a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
    const auto found = counts_.find(key);
    if (found != counts_.end())
        return found->second;
    if (counts_.size() >= largestMeetingCounts)
        counts_.clear();
    const int count = meetings(ra, rb);
    counts_.emplace(key, count);
    return count;
}

} // namespace orthoroute::detail
