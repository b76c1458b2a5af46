/*
 * Sets up one orthogonal connector router for a diagram and keeps the obstacles of unit blocks and
 * texts in it. Changes enter the router as queued edits. route either restores the routes kept for
 * the layout those edits lead to, or processes the queue and keeps the result at the front of a
 * bounded deque. Routing starts from the undo stack's index changes, from followChange and from
 * direct calls, and only while enabled. An obstacle is made at its first placement, moved
 * afterwards, and deleted through removeObstacle, which also nulls the caller's pointer.
 */
#include <editor/sdf/schematic/Routing.h>

#include <editor/project/Project.h>
#include <editor/sdf/model/Model.h>

#include <orthoroute/Router.h>

#include <QPointF>
#include <QRectF>
#include <QUndoStack>

#include <algorithm>
#include <iterator>
#include <utility>

namespace wirebench {
namespace sdf {
namespace schematic {

namespace {

/// The diagram's router settings, made in this order; the rest keep the router's defaults.
const std::pair<orthoroute::RoutingParameter, double> diagramParameters[] = {
    {orthoroute::fixedSharedPathPenalty, 20.0},
    {orthoroute::shapeBufferDistance, 4.0},
    {orthoroute::idealNudgingDistance, 12.0},
    {orthoroute::reverseDirectionPenalty, 1.0},
};
const orthoroute::RoutingOption diagramOptions[] = {
    orthoroute::nudgeOrthogonalSegmentsConnectedToShapes,
    orthoroute::penaliseOrthogonalSharedPathsAtConnEnds,
};

/// The margin around a unit block's body that is no obstacle.
constexpr double unitMargin = 8.0;

} // namespace

orthoroute::Point routerPoint(const QPointF& point) { return orthoroute::Point(point.x(), point.y()); }

Routing::Routing(model::Model* model)
    : model_(model), router_(std::make_unique<orthoroute::Router>(orthoroute::OrthogonalRouting)),
      routingEnabled_(false) {
    // Parameters and options are set before any shape or connector is entered, so the first route
    // already uses them.
    for (const auto& [parameter, value] : diagramParameters)
        router_->setRoutingParameter(parameter, value);
    for (const orthoroute::RoutingOption option : diagramOptions)
        router_->setRoutingOption(option, true);
    // The stack reports a step once its commands have run and the scene has followed every change they announced.
    connect(model_->project()->undoStack(), &QUndoStack::indexChanged, this, [this] { route(); });
}

Routing::~Routing() = default;

bool Routing::route() {
    if (!routingEnabled_)
        return false;
    // Kept routes are tried before processing, so coming back to an earlier layout gives back its
    // earlier routes; this counts as something routed.
    if (restoreKept())
        return true;
    if (!router_->processTransaction())
        return false;
    const orthoroute::SavedRoutes routes = router_->saveRoutes();
    if (!routes.isNull()) {
        kept_.push_front(routes);
        // At most savedLayouts entries stay: with 200 kept, the 201st save drops the oldest one
        // from the back.
        if (kept_.size() > savedLayouts)
            kept_.pop_back();
    }
    return true;
}

bool Routing::restoreKept() {
    // The hash describes the layout the queued changes lead to. Entries are tried latest first,
    // and one whose restore fails is passed over.
    const std::size_t layout = router_->layoutHash();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->layoutHash() == layout && router_->restoreRoutes(*it)) {
            // The match moves to the front and the rest keep their order: kept A, B, C with C
            // matching becomes C, A, B.
            std::rotate(kept_.begin(), it, std::next(it));
            return true;
        }
    return false;
}

void Routing::followChange(const model::ModelIndex&, model::DataRole role) {
    switch (role) {
    case model::AttachedRole:
    case model::DetachedRole:
        // Inside an undo macro, additions and removals wait for MacrosClosedRole, so a whole macro
        // routes once.
        if (model_->undoMacroDepth() == 0)
            route();
        return;
    case model::MacrosClosedRole:
        route();
        return;
    default:
        return;
    }
}

void Routing::placeUnitObstacle(orthoroute::ShapeRef*& shape, const model::ModelIndex& unit, const QPointF& position,
                                const QRectF& bodyRect) {
    if (model_->data(unit, model::TemporaryRole).toBool())
        return;
    // Example: bodyRect (0, 0, 100, 60) at position (40, 20) becomes the rectangle from (48, 28)
    // to (132, 72).
    placeObstacle(shape,
                  bodyRect.translated(position).adjusted(unitMargin, unitMargin, -unitMargin, -unitMargin));
}

void Routing::placeTextObstacle(orthoroute::ShapeRef*& shape, const QPointF& position, const QRectF& boundingRect) {
    placeObstacle(shape, boundingRect.translated(position));
}

void Routing::removeObstacle(orthoroute::ShapeRef*& shape) {
    // A second call finds null and does nothing.
    if (shape)
        router_->deleteShape(shape);
    shape = nullptr;
}

void Routing::placeObstacle(orthoroute::ShapeRef*& shape, const QRectF& sceneRect) {
    const orthoroute::Rectangle rectangle(routerPoint(sceneRect.topLeft()), routerPoint(sceneRect.bottomRight()));
    if (shape)
        router_->moveShape(shape, rectangle);
    else
        shape = new orthoroute::ShapeRef(router_.get(), rectangle);
}

} // namespace schematic
} // namespace sdf
} // namespace wirebench
