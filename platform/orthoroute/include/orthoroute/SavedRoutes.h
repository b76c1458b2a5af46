#pragma once

#include <cstddef>
#include <memory>

namespace orthoroute {

namespace detail {
struct SavedLayout;
}

/// The routes that a router's last transaction gave its connectors, with the layout they were computed for: the
/// router's parameters and options, the rectangles of its obstacles, and the ids, ends and crossing flags of its
/// connectors. Router::saveRoutes takes one; Router::restoreRoutes gives the routes back, in place of routing, once
/// the router has that layout again.
///
/// A default-made SavedRoutes is null and fits no layout. Copies share their data, and a saving shares each
/// connector's data with the router's saving before it while that connector did not change, so that keeping many
/// savings of a large diagram costs little more than the connectors that changed between them.
class SavedRoutes {
public:
    bool isNull() const { return !layout_; }
    /// The hash of the layout, as Router::layoutHash gives it for the same layout; 0 when null.
    std::size_t layoutHash() const;

private:
    friend class Router;

    std::shared_ptr<const detail::SavedLayout> layout_;
};

} // namespace orthoroute
