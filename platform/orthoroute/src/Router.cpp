/*
 * Public side of the orthogonal router: Router, ShapeRef and ConnRef check their input, then
 * record each change in the shared RouterCore and set its queued flag, so that the next
 * processTransaction routes again. A change is recorded as map entries, flags and boxes. A new
 * shape registers its pointer in the core's shape map by id. A new connector registers its
 * Connector state, which the ConnRef owns through a unique pointer while the core keeps a raw
 * pointer by id. The setters only mark what changed; routing happens in processTransaction.
 */
#include <orthoroute/Router.h>

#include "RouterCore.h"

#include <cmath>
#include <stdexcept>

namespace orthoroute {

namespace {

/// Coordinates beyond this are refused: the grid's frame and the nudging add to them.
constexpr double largestCoordinate = 1e9;

// NaN and infinities are rejected first, then magnitudes above 1e9: x = 2e9 fails the second test,
// while x = -1e9 passes.
void checkPoint(const Point& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        throw std::invalid_argument("a coordinate is not a finite number");
    if (std::abs(p.x) > largestCoordinate || std::abs(p.y) > largestCoordinate)
        throw std::invalid_argument("a coordinate lies beyond 1e9");
}

/// The field that holds a parameter; throws std::invalid_argument for an unknown one.
double& parameterField(detail::Parameters& p, RoutingParameter parameter) {
    // Returning a reference lets the getter and the setter share one mapping; a value outside the
    // six cases leaves the switch and reaches the throw.
    switch (parameter) {
    case fixedSharedPathPenalty: return p.sharedPath;
    case shapeBufferDistance: return p.buffer;
    case idealNudgingDistance: return p.nudging;
    case reverseDirectionPenalty: return p.reverse;
    case bendPenalty: return p.bend;
    case crossingPenalty: return p.crossing;
    }
    throw std::invalid_argument("unknown routing parameter");
}

void checkRectangle(const Rectangle& rectangle) {
    checkPoint(rectangle.topLeft());
    checkPoint(rectangle.bottomRight());
}

} // namespace

// A source or destination may attach on the left or the right only; any other flag throws before
// the end is kept.
ConnEnd::ConnEnd(const Point& point, ConnDirFlag direction) : point_(point), direction_(direction) {
    if (direction != ConnDirLeft && direction != ConnDirRight)
        throw std::invalid_argument("a connector end attaches on the left or on the right");
}

// ---- Router

Router::Router(unsigned flags) : core_(std::make_unique<detail::RouterCore>()) {
    // Only the OrthogonalRouting bit is required; other bits in flags are accepted and ignored.
    if ((flags & OrthogonalRouting) == 0)
        throw std::invalid_argument("the router routes orthogonally only");
}

Router::~Router() {
    // Deleting the ConnRef owner destroys the Connector it holds through its unique pointer;
    // shapes are deleted directly because the map holds the ShapeRef pointers themselves.
    for (const auto& entry : core_->connectors)
        delete entry.second->owner;
    for (const auto& entry : core_->shapes)
        delete entry.second;
}

void Router::setRoutingParameter(RoutingParameter parameter, double value) {
    // The field is looked up before the value is checked, so an unknown parameter throws even with
    // a valid value. Any accepted value sets routeAll, so every connector is searched again.
    double& target = parameterField(core_->parameters, parameter);
    if (!std::isfinite(value) || value < 0)
        throw std::invalid_argument("a routing parameter must be a finite number >= 0");
    target = value;
    core_->routeAll = core_->queued = true;
}

double Router::routingParameter(RoutingParameter parameter) const {
    return parameterField(core_->parameters, parameter);
}

// Unlike parameters, options are not range-checked; any enum value outside the two cases throws
// through the default branch.
void Router::setRoutingOption(RoutingOption option, bool value) {
    detail::Parameters& p = core_->parameters;
    switch (option) {
    case nudgeOrthogonalSegmentsConnectedToShapes: p.nudgeNearEnds = value; break;
    case penaliseOrthogonalSharedPathsAtConnEnds: p.sharedAtEnds = value; break;
    default: throw std::invalid_argument("unknown routing option");
    }
    core_->routeAll = core_->queued = true;
}

bool Router::routingOption(RoutingOption option) const {
    const detail::Parameters& p = core_->parameters;
    switch (option) {
    case nudgeOrthogonalSegmentsConnectedToShapes: return p.nudgeNearEnds;
    case penaliseOrthogonalSharedPathsAtConnEnds: return p.sharedAtEnds;
    }
    throw std::invalid_argument("unknown routing option");
}

void Router::moveShape(ShapeRef* shape, const Rectangle& rectangle) {
    // A shape passes only if it is non-null, was made for this router and is still in its shape
    // map.
    if (!shape || shape->router_ != this || core_->shapes.count(shape->id_) == 0)
        throw std::invalid_argument("the shape is not one of this router's");
    checkRectangle(rectangle);
    const Rectangle& old = shape->rectangle_;
    if (rectangle.topLeft() == old.topLeft() && rectangle.bottomRight() == old.bottomRight())
        return;  // e.g. a text whose content changed but not its size
    // The old rectangle goes to leftAreas and the new one to takenAreas: the next transaction
    // reroutes connectors that run through the new place or bend in the old one.
    core_->leftAreas.push_back(detail::Box::of(shape->rectangle_));
    core_->takenAreas.push_back(detail::Box::of(rectangle));
    shape->rectangle_ = rectangle;
    core_->queued = true;
}

void Router::deleteShape(ShapeRef* shape) {
    if (!shape || shape->router_ != this || core_->shapes.count(shape->id_) == 0)
        throw std::invalid_argument("the shape is not one of this router's");
    // The deleted shape's area counts as left, so routes that bent around it may be searched again
    // and shorten.
    core_->leftAreas.push_back(detail::Box::of(shape->rectangle_));
    core_->shapes.erase(shape->id_);
    core_->queued = true;
    // The shape is erased from the map before it is deleted, so the map never holds a freed
    // pointer.
    delete shape;
}

void Router::deleteConnector(ConnRef* connector) {
    if (!connector || connector->router() != this || core_->connectors.count(connector->id()) == 0)
        throw std::invalid_argument("the connector is not one of this router's");
    // Each segment of the shown route becomes a vacated box, so the next transaction spreads
    // routes again where this one ran.
    const std::vector<Point>& route = connector->displayRoute().ps;
    for (std::size_t k = 0; k + 1 < route.size(); ++k)
        core_->vacatedAreas.push_back(detail::boxOf(route[k], route[k + 1]));
    core_->connectors.erase(connector->id());
    core_->queued = true;
    delete connector;
}

bool Router::processTransaction() { return core_->processTransaction(); }

// ---- ShapeRef

ShapeRef::ShapeRef(Router* router, const Rectangle& rectangle, unsigned id) : router_(router), rectangle_(rectangle) {
    if (!router)
        throw std::invalid_argument("no router given");
    // The rectangle is checked and an id taken before the shape enters the core's map, so a throw
    // from either leaves the map unchanged.
    checkRectangle(rectangle);
    detail::RouterCore& core = *router->core_;
    id_ = core.takeId(id);
    core.shapes.emplace(id_, this);
    core.takenAreas.push_back(detail::Box::of(rectangle));
    core.queued = true;
}

// ---- ConnRef

ConnRef::ConnRef(Router* router, const ConnEnd& source, const ConnEnd& destination, unsigned id) {
    if (!router)
        throw std::invalid_argument("no router given");
    checkPoint(source.point());
    checkPoint(destination.point());
    detail::RouterCore& core = *router->core_;
    const unsigned ownId = core.takeId(id);
    // The ConnRef owns the state; the core receives only the raw pointer under the new id.
    state_ = std::make_unique<detail::Connector>(this, ownId, source, destination);
    state_->router = router;
    core.connectors.emplace(ownId, state_.get());
    core.queued = true;
}

ConnRef::~ConnRef() = default;

unsigned ConnRef::id() const { return state_->id; }
Router* ConnRef::router() const { return state_->router; }
const ConnEnd& ConnRef::source() const { return state_->source; }
const ConnEnd& ConnRef::destination() const { return state_->destination; }

void ConnRef::setEndpoints(const ConnEnd& source, const ConnEnd& destination) {
    checkPoint(source.point());
    checkPoint(destination.point());
    state_->source = source;
    state_->destination = destination;
    // endsSet makes the next transaction call back even if the route comes out unchanged.
    state_->needsRoute = state_->endsSet = true;
    state_->router->core_->queued = true;
}

void ConnRef::setRoutingType(ConnType type) {
    // Nothing is stored: only the orthogonal type is accepted, and routingType always reports it.
    if (type != ConnType_Orthogonal)
        throw std::invalid_argument("connectors are routed orthogonally only");
}

ConnType ConnRef::routingType() const { return ConnType_Orthogonal; }

void ConnRef::setHateCrossings(bool value) {
    // Setting the value it already has returns early, so no transaction is queued.
    if (state_->hateCrossings == value)
        return;
    state_->hateCrossings = value;
    state_->needsRoute = true;
    state_->router->core_->queued = true;
}

bool ConnRef::doesHateCrossings() const { return state_->hateCrossings; }

void ConnRef::setCallback(Callback callback, void* data) {
    // Changing the callback queues nothing; the new one is first used by the next transaction that
    // calls back.
    state_->callback = callback;
    state_->callbackData = data;
}

const Polygon& ConnRef::displayRoute() const { return state_->display; }

} // namespace orthoroute
