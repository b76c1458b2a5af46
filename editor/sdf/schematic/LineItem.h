#pragma once

#include <editor/sdf/schematic/GraphicsLineItem.h>
#include <editor/sdf/schematic/ModelItem.h>

#include <QLineF>
#include <QPen>
#include <QVariant>

class QGraphicsSceneContextMenuEvent;
class QGraphicsSceneMouseEvent;

namespace orthoroute {
class ConnRef;
} // namespace orthoroute

namespace wirebench {
namespace sdf {
namespace schematic {

/// The graphics item of one line of a diagram (a connection from an output connector to an input connector): an
/// orthogonal polyline that the scene's router lays around the unit blocks and comment texts, leaving its output to
/// the right and entering its input from the left.
///
/// The line's geometry (GeometryRole, from its source connector's position to its destination connector's) gives
/// the router the two ends of the line's connector object; the router computes the route at its next transaction
/// (Routing) and calls the line back, which then shows that route. During a move preview a unit block draws its
/// lines as straight segments instead (setLine with routed false); they are routed again at the end of the move.
///
/// A line is drawn dark blue, half transparent, 3 wide above the unit blocks (z 10); selected, light orange and
/// above the other lines (z 20). It is picked within 10 of its segments (GraphicsLineItem) and has the diagram's
/// drop shadow when the "Show shadow" action is checked as it is made. It is selectable, not movable; the scene
/// selects it, and its context menu offers the global "&Delete" action.
///
/// Threads: GUI thread only; the router calls it back on that thread.
class LineItem : public GraphicsLineItem, public ModelItem {
public:
    /// The graphics item of the model's line under parent (the scene's lines node), registered with the scene, not
    /// yet routed and without a connector object; its tool tip is the line's DescriptionRole.
    LineItem(SceneAccess* scene, ModelItem* parent, const model::ModelIndex& line);
    /// Deletes the connector object through the router, so that the router never calls this item back.
    ~LineItem() override;

    /// GeometryRole: setLine with the value and routed true. DelayChangedRole: the tool tip is read again. Every
    /// other role is ignored.
    void dataChanged(const QVariant& value, model::DataRole role) override;

    /// routed true: the line's connector object gets the line's ends, p1 as source left to the right, p2 as
    /// destination entered from the left (made on the first call: orthogonal, hating crossings, calling back
    /// routeChanged); nothing is drawn until the router's next transaction. routed false: the polyline becomes the
    /// straight segment from p1 to p2 and the connector object is left as it is.
    void setLine(const QLineF& line, bool routed);
    /// The router's callback (data: the LineItem): the polyline becomes the connector object's route.
    static void routeChanged(void* line);

    /// The connector object; null until the line is first routed. The router owns it.
    orthoroute::ConnRef* connRef() const { return connRef_; }

    /// The pens of a line that is not selected and of a selected one.
    static QPen normalPen();
    static QPen selectedPen();

protected:
    /// On a change of selection, switches pen and z value; then the default handling.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    /// A menu with only the global "&Delete" action at the event's screen position; the event is accepted.
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    /// Accepts a right-button press, so that the context menu follows; leaves any other press to the scene.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void readToolTip();

    orthoroute::ConnRef* connRef_;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
