#pragma once

#include <orthoroute/ConnEnd.h>
#include <orthoroute/Geometry.h>

#include <memory>

namespace orthoroute {

class Router;
namespace detail {
struct Connector;
}

/// How a connector is routed; orthogonal routes are the only kind.
enum ConnType : unsigned {
    ConnType_Orthogonal = 2,
};

/// A connector of a router: a route from a source end to a destination end, made of horizontal and vertical
/// segments, that leaves the source and enters the destination on the sides their ends name.
///
/// Made with new; the router owns it from then on and frees it in Router::deleteConnector or in its destructor.
/// Changes (new connector, new end points, the crossing flag) take effect at the router's next processTransaction,
/// which computes the route and then calls the callback.
class ConnRef {
public:
    /// The function a connector calls back with its data pointer when its route has been computed.
    using Callback = void (*)(void* data);

    /// Enters a connector between the two ends into router; it is routed at the next transaction. An id of 0 makes
    /// the router assign one; another id must not be in use by an object of the router. Throws
    /// std::invalid_argument for a null router, a used id or an end point that is not finite or lies beyond ±1e9.
    ConnRef(Router* router, const ConnEnd& source, const ConnEnd& destination, unsigned id = 0);
    ConnRef(const ConnRef&) = delete;
    ConnRef& operator=(const ConnRef&) = delete;

    unsigned id() const;
    Router* router() const;
    const ConnEnd& source() const;
    const ConnEnd& destination() const;

    /// Replaces both ends; the connector is routed anew at the next transaction and called back then, even when
    /// its route comes out as before. Throws std::invalid_argument as the constructor does; nothing changes then.
    void setEndpoints(const ConnEnd& source, const ConnEnd& destination);

    /// Only ConnType_Orthogonal is accepted; throws std::invalid_argument for any other value.
    void setRoutingType(ConnType type);
    ConnType routingType() const;

    /// A connector that hates crossings pays the router's crossingPenalty for each crossing with another route;
    /// one that does not ignores crossings. Off at first; a change re-routes the connector at the next transaction.
    void setHateCrossings(bool value);
    bool doesHateCrossings() const;

    /// Sets the function called with data, on the thread of Router::processTransaction and inside it, after each
    /// transaction that changed this connector's route or set its ends. A null callback calls nothing.
    void setCallback(Callback callback, void* data);

    /// The route as computed by the last transaction: the source point first, the destination point last, every
    /// segment horizontal or vertical and of positive length. Empty until the connector's first transaction.
    const Polygon& displayRoute() const;

private:
    friend class Router;
    ~ConnRef();

    std::unique_ptr<detail::Connector> state_;
};

} // namespace orthoroute
