#pragma once

#include <orthoroute/Geometry.h>

namespace orthoroute {

class Router;

/// An obstacle of a router: a rectangle that routes keep out of, grown on every side by the router's
/// shapeBufferDistance. A route's first and last straight legs may cross the obstacles that hold its end points.
///
/// Made with new; the router owns it from then on and frees it in Router::deleteShape or in its destructor. The
/// obstacle takes effect at the router's next processTransaction.
class ShapeRef {
public:
    /// Enters the rectangle as an obstacle of router. An id of 0 makes the router assign one; another id must not
    /// be in use by an object of the router. Throws std::invalid_argument for a null router, a used id or a corner
    /// that is not finite or lies beyond ±1e9.
    ShapeRef(Router* router, const Rectangle& rectangle, unsigned id = 0);
    ShapeRef(const ShapeRef&) = delete;
    ShapeRef& operator=(const ShapeRef&) = delete;

    unsigned id() const { return id_; }
    Router* router() const { return router_; }
    /// The rectangle as last given (the constructor's or the last Router::moveShape's).
    const Rectangle& rectangle() const { return rectangle_; }

private:
    friend class Router;
    ~ShapeRef() = default;

    Router* router_;
    unsigned id_ = 0;
    Rectangle rectangle_;
};

} // namespace orthoroute
