#pragma once

#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>

#include <orthoroute/SavedRoutes.h>

#include <QObject>

#include <cstddef>
#include <deque>
#include <memory>

class QPointF;
class QRectF;

namespace orthoroute {
class Router;
class ShapeRef;
struct Point;
} // namespace orthoroute

namespace wirebench {
namespace sdf {
namespace model {
class Model;
} // namespace model

namespace schematic {

/// The router's point at a scene point.
orthoroute::Point routerPoint(const QPointF& point);

/// The connector router of one diagram scene, set up for the diagram, with the obstacles of its unit blocks and
/// comment texts and the rule for when it routes.
///
/// The router routes orthogonally with a shared-path penalty of 20, a buffer of 4 around every obstacle, an ideal
/// nudging distance of 12 and a reverse-direction penalty of 1, and nudges the segments next to the end legs too
/// and charges shared paths at the ends; everything else keeps the router's defaults. The line items make their
/// connectors on it (LineItem); unit blocks and comment texts place their obstacles through placeUnitObstacle and
/// placeTextObstacle. All of that is only queued. The binding routes (route) once per user action:
/// - followChange, which the scene calls after it has brought its items up to date with a change of the diagram
///   model: an item added or removed (AttachedRole, DetachedRole) outside any undo macro of the model, and the
///   close of the model's outermost undo macro (MacrosClosedRole, which ends a move of the selection);
/// - after every step of the project's undo stack (a command or macro pushed, undone or redone), so that a resize
///   and the undo and redo of a move or resize are routed too; a step that changed nothing here routes nothing;
/// - route, when the scene asks (at the end of its initialisation and after a drop from the component library).
/// None of them routes while routing is disabled (the scene disables it during a library drag).
///
/// A routing run routes only what the change touched: the lines that are new or got new ends, and those that an
/// obstacle now blocks or has left room for; the other routes stay as they are. The router routes them in the
/// order of their connectors' ids, which the lines draw from their indexes, so the same edit of the same diagram
/// always gives the same routes. So that an undo or redo gives back the very routes the diagram had, the binding
/// keeps the routes of the diagram's last layouts (savedLayouts of them, the latest first): when the diagram comes
/// back to one of those layouts, by undo, redo or otherwise, its routes are taken back instead of routed.
///
/// Threads: GUI thread only; the lines are called back on it, inside route.
class Routing : public QObject {
    Q_OBJECT

public:
    /// A router for the diagram of model, with routing disabled. model outlives the binding.
    explicit Routing(model::Model* model);
    /// Deletes the router with what is still entered in it: every line, block and text must have left it before.
    ~Routing() override;

    orthoroute::Router* router() const { return router_.get(); }

    /// How many layouts with their routes the binding keeps.
    static constexpr std::size_t savedLayouts = 200;

    bool routingEnabled() const { return routingEnabled_; }
    /// Switches routing on or off; switching it on routes nothing by itself.
    void setRoutingEnabled(bool enabled) { routingEnabled_ = enabled; }

    /// When routing is enabled, routes what is queued, or takes back the routes kept for the layout the changes
    /// lead to; returns whether there was anything to route.
    bool route();
    /// Routes after the scene has followed the model's change of the role of index, when the rule above asks for it.
    void followChange(const model::ModelIndex& index, model::DataRole role);

    /// Places the obstacle of a unit block whose bounding rectangle, with its margin of 8 on every side, is bodyRect
    /// at position: the rectangle without that margin, in scene coordinates. shape is made on the router when it is
    /// null and moved otherwise. A temporary unit (TemporaryRole: shown during a library drag or a paste) is no
    /// obstacle: nothing happens for it.
    void placeUnitObstacle(orthoroute::ShapeRef*& shape, const model::ModelIndex& unit, const QPointF& position,
                           const QRectF& bodyRect);
    /// Places the obstacle of a comment text whose bounding rectangle is boundingRect at position: that rectangle in
    /// scene coordinates, without inset.
    void placeTextObstacle(orthoroute::ShapeRef*& shape, const QPointF& position, const QRectF& boundingRect);
    /// Takes the obstacle out of the router, if there is one, and sets shape to null.
    void removeObstacle(orthoroute::ShapeRef*& shape);

private:
    void placeObstacle(orthoroute::ShapeRef*& shape, const QRectF& sceneRect);
    /// Takes back the routes kept for the layout the queued changes lead to, if any are kept.
    bool restoreKept();

    model::Model* model_;
    std::unique_ptr<orthoroute::Router> router_;
    bool routingEnabled_;
    /// The routes of the layouts routed last, the latest first; at most savedLayouts of them.
    std::deque<orthoroute::SavedRoutes> kept_;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
