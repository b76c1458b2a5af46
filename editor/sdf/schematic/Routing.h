#pragma once

#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QPointF;
class QRectF;

namespace orthoroute {
class Router;
class ShapeRef;
class ConnRef;
} // namespace orthoroute

namespace wirebench {
namespace sdf {
namespace model {
class Model;
} // namespace model

namespace schematic {

/// The connector router of one diagram scene, set up for the diagram, with the obstacles of its unit blocks and
/// comment texts and the rule for when it routes.
///
/// The router routes orthogonally with a shared-path penalty of 20, a buffer of 4 around every obstacle, an ideal
/// nudging distance of 12 and a reverse-direction penalty of 1, and nudges the segments next to the end legs too
/// and charges shared paths at the ends; everything else keeps the router's defaults. The line items make their
/// connectors on it (LineItem); unit blocks and comment texts place their obstacles through placeUnitObstacle and
/// placeTextObstacle. All of that is only queued. The binding routes (Router::processTransaction, which calls back
/// every line whose route changed) once per user action:
/// - followChange, which the scene calls after it has brought its items up to date with a change of the diagram
///   model: an item added or removed (AttachedRole, DetachedRole) outside any undo macro of the model, and the
///   close of the model's outermost undo macro (MacrosClosedRole, which ends a move of the selection);
/// - after every step of the project's undo stack (a command or macro pushed, undone or redone), so that a resize
///   and the undo and redo of a move or resize are routed too; a step that changed nothing here routes nothing;
/// - route, when the scene asks (at the end of its initialisation and after a drop from the component library).
/// None of them routes while routing is disabled (the scene disables it during a library drag).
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

    bool routingEnabled() const { return routingEnabled_; }
    /// Switches routing on or off; switching it on routes nothing by itself.
    void setRoutingEnabled(bool enabled) { routingEnabled_ = enabled; }

    /// When routing is enabled, routes what is queued; returns whether there was anything to route. When there
    /// was, every connector that connectorsOf names is routed anew in a second transaction, so that the routes
    /// depend on the diagram alone and not on the edits that led to it: an undo or redo then gives back the
    /// routes the diagram had before, and a diagram shown anew is routed as it was.
    bool route();
    /// Names the connectors of the diagram's lines for route (the scene's line items); none without it.
    void setConnectors(std::function<std::vector<orthoroute::ConnRef*>()> connectorsOf) {
        connectorsOf_ = std::move(connectorsOf);
    }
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

    model::Model* model_;
    std::unique_ptr<orthoroute::Router> router_;
    bool routingEnabled_;
    std::function<std::vector<orthoroute::ConnRef*>()> connectorsOf_;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
