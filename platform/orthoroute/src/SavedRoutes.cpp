/*
 * Saves and restores routed layouts. A saving records the parameters, the sorted obstacle
 * rectangles and, in id order, each connector's ends, crossing flag, searched route and shown
 * route, plus a hash of those inputs. Restoring is refused unless a transaction is queued and the
 * current parameters, obstacles and connector inputs match the saving exactly. It then writes the
 * saved routes back and calls back instead of routing. Unchanged connectors are shared between
 * successive savings through lastSaved_, so repeated savings of a mostly unchanged layout reuse
 * the same SavedConnector objects.
 */
#include <orthoroute/Router.h>
#include <orthoroute/SavedRoutes.h>

#include "RouterCore.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace orthoroute {

namespace detail {

/// A connector as saved: what it was routed for and its routes.
struct SavedConnector {
    unsigned id;
    ConnEnd source;
    ConnEnd destination;
    bool hateCrossings;
    std::vector<Point> route;    ///< as searched
    std::vector<Point> display;  ///< as nudged and shown

    // All fields are compared, routes included, since this equality decides whether a saving may
    // reuse the last saved object.
    bool operator==(const SavedConnector& other) const {
        return id == other.id && source == other.source && destination == other.destination &&
               hateCrossings == other.hateCrossings && route == other.route && display == other.display;
    }
};

/// A rectangle's corners as given: x and y of the top left, x and y of the bottom right.
using Corners = std::array<double, 4>;

// The saved inputs and routes of one layout; the hash is taken when the layout is saved.
struct SavedLayout {
    Parameters parameters;
    std::vector<Corners> obstacles;  ///< sorted
    std::vector<std::shared_ptr<const SavedConnector>> connectors;  ///< in the order of their ids
    std::size_t hash = 0;
};

namespace {

bool sameParameters(const Parameters& a, const Parameters& b) {
    // Parameters are compared exactly, field by field, so any change in a value fails the match.
    return a.bend == b.bend && a.crossing == b.crossing && a.sharedPath == b.sharedPath && a.buffer == b.buffer &&
           a.nudging == b.nudging && a.reverse == b.reverse && a.nudgeNearEnds == b.nudgeNearEnds &&
           a.sharedAtEnds == b.sharedAtEnds;
}

Corners cornersOf(const ShapeRef& shape) {
    const Rectangle& r = shape.rectangle();
    return {r.topLeft().x, r.topLeft().y, r.bottomRight().x, r.bottomRight().y};
}

std::vector<Corners> sortedObstacles(const std::map<unsigned, ShapeRef*>& shapes) {
    std::vector<Corners> obstacles;
    obstacles.reserve(shapes.size());
    for (const auto& entry : shapes)
        obstacles.push_back(cornersOf(*entry.second));
    // Arrays sort lexicographically, so the order follows the corners alone and not the shapes'
    // ids.
    std::sort(obstacles.begin(), obstacles.end());
    return obstacles;
}

/// Mixes value into seed (the combination of boost::hash_combine).
void mix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

void mix(std::size_t& seed, double value) { mix(seed, std::hash<double>()(value)); }

void mix(std::size_t& seed, const ConnEnd& end) {
    mix(seed, end.point().x);
    mix(seed, end.point().y);
    mix(seed, std::size_t(end.direction()));
}

} // namespace

std::size_t RouterCore::layoutHash() const {
    std::size_t hash = 0;
    const Parameters& p = parameters;
    for (double value : {p.bend, p.crossing, p.sharedPath, p.buffer, p.nudging, p.reverse})
        mix(hash, value);
    // The two flags are packed into one number: nudgeNearEnds true and sharedAtEnds false give 2.
    mix(hash, std::size_t(p.nudgeNearEnds) * 2 + std::size_t(p.sharedAtEnds));
    // The obstacles in any order: a sum of their own hashes.
    std::size_t obstacles = 0;
    // Each obstacle is hashed on its own and the hashes summed, so the result does not depend on
    // the shapes' order or ids.
    for (const auto& entry : shapes) {
        std::size_t one = 0;
        for (double value : cornersOf(*entry.second))
            mix(one, value);
        obstacles += one;
    }
    mix(hash, obstacles);
    // Connectors are mixed in id order with their ids; routes are left out, so the hash covers
    // only what routing depends on.
    for (const auto& entry : connectors) {
        const Connector& c = *entry.second;
        mix(hash, std::size_t(c.id));
        mix(hash, c.source);
        mix(hash, c.destination);
        mix(hash, std::size_t(c.hateCrossings));
    }
    return hash;
}

std::shared_ptr<const SavedLayout> RouterCore::saveRoutes() {
    // With changes still queued or a transaction running, the shown routes need not match the
    // inputs, so nothing is saved.
    if (queued || inTransaction)
        return nullptr;
    auto layout = std::make_shared<SavedLayout>();
    layout->parameters = parameters;
    layout->obstacles = sortedObstacles(shapes);
    layout->connectors.reserve(connectors.size());
    std::map<unsigned, std::shared_ptr<const SavedConnector>> kept;
    for (const auto& entry : connectors) {
        const Connector& c = *entry.second;
        auto made = std::make_shared<const SavedConnector>(
            SavedConnector{c.id, c.source, c.destination, c.hateCrossings, c.route, c.display.ps});
        const auto before = lastSaved_.find(c.id);
        // An equal connector from the last saving is reused, so successive savings share unchanged
        // entries.
        if (before != lastSaved_.end() && *before->second == *made)
            made = before->second;
        layout->connectors.push_back(made);
        // Ids arrive in ascending order, so hinting at the end keeps each insertion cheap.
        kept.emplace_hint(kept.end(), c.id, std::move(made));
    }
    lastSaved_ = std::move(kept);
    layout->hash = layoutHash();
    return layout;
}

bool RouterCore::hasLayout(const SavedLayout& saved) const {
    // Parameters and counts are compared first, so a mismatch is found before the obstacles are
    // sorted.
    if (!sameParameters(saved.parameters, parameters) || saved.obstacles.size() != shapes.size() ||
        saved.connectors.size() != connectors.size())
        return false;
    auto s = saved.connectors.begin();
    // Both sequences are in id order, so the saved connectors pair with the live ones by position.
    for (const auto& entry : connectors) {
        const Connector& c = *entry.second;
        const SavedConnector& was = **s++;
        if (was.id != c.id || was.source != c.source || was.destination != c.destination ||
            was.hateCrossings != c.hateCrossings)
            return false;
    }
    return saved.obstacles == sortedObstacles(shapes);
}

bool RouterCore::restoreRoutes(const SavedLayout& saved) {
    // A restore replaces a pending transaction: with nothing queued, or with a layout that does
    // not match, it returns false and changes nothing.
    if (inTransaction || !queued || !hasLayout(saved))
        return false;
    const FlagGuard guard(inTransaction);
    queued = false;
    // routeAll and the pending areas are cleared, since the saved routes already answer those
    // changes.
    routeAll = false;
    leftAreas.clear();
    takenAreas.clear();
    vacatedAreas.clear();

    std::vector<std::vector<Point>> shown;
    shown.reserve(connectors.size());
    auto s = saved.connectors.begin();
    for (const auto& entry : connectors) {
        Connector& c = *entry.second;
        const SavedConnector& was = **s++;
        // A new stamp is drawn only when the route differs, so unchanged routes keep their meeting
        // counts.
        if (c.route != was.route) {
            c.route = was.route;
            c.stamp = meetingCounts_.newStamp();
        }
        c.needsRoute = false;
        c.rerouted = false;
        // The saved shown routes are handed over as they were, without nudging.
        shown.push_back(was.display);
    }
    // The next saving shares what it has in common with this one.
    lastSaved_.clear();
    for (const std::shared_ptr<const SavedConnector>& was : saved.connectors)
        lastSaved_.emplace_hint(lastSaved_.end(), was->id, was);
    // callBack compares each saved route with the current display, so only changed connectors and
    // those with new ends are called back.
    callBack(shown);
    return true;
}

} // namespace detail

// An empty SavedRoutes has no layout and reports a hash of 0.
std::size_t SavedRoutes::layoutHash() const { return layout_ ? layout_->hash : 0; }

std::size_t Router::layoutHash() const { return core_->layoutHash(); }

SavedRoutes Router::saveRoutes() {
    SavedRoutes saved;
    saved.layout_ = core_->saveRoutes();
    return saved;
}

bool Router::restoreRoutes(const SavedRoutes& saved) {
    // An empty SavedRoutes returns false without reaching the core.
    return saved.layout_ && core_->restoreRoutes(*saved.layout_);
}

} // namespace orthoroute
