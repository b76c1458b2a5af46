#pragma once

#include <editor/sdf/model/ModelIndex.h>

#include <QObject>

class QEvent;
class QGraphicsSceneMouseEvent;

namespace wirebench {
namespace sdf {
namespace schematic {

class ConnectorItem;
class GraphicsLineItem;
class Model;

/// The wiring gesture of a diagram scene: from a press on a connector until a click or release on a connector of
/// the other direction, a black rubber line follows the cursor in grid steps, connectors of the same direction show
/// that they cannot be the other end, undo and redo and the magnifier are unavailable, and the scene swallows every
/// other press and every key (Escape cancels). The net itself is the scene's addNet, one "Add net" undo step.
///
/// Idle (no event filter, no rubber line) until start; wiring until finish.
///
/// Threads: GUI thread only.
class NetItem : public QObject {
    Q_OBJECT

public:
    /// Idle, with the grid of the scene's diagram as it is now.
    explicit NetItem(Model* scene);
    ~NetItem() override;

    bool isActive() const { return active_; }
    /// The connector the current or last wiring started at.
    const model::ModelIndex& source() const { return source_; }
    /// The rubber line while wiring; null otherwise.
    GraphicsLineItem* rubberLine() const { return rubberLine_; }

    /// Starts wiring at the connector, unless it is an input that has a line already or the project is being
    /// debugged (mode 0): then nothing happens.
    void start(const model::ModelIndex& connector);
    /// While wiring: keys (Escape finishes), presses and double clicks (connectTo) are swallowed; moves draw the
    /// rubber line and go on to the items; a release on a connector connects to it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The rubber line ends at the event's point snapped to the grid; a connector there of the same direction as
    /// the start is marked as not connectable.
    void updateRubberLine(QGraphicsSceneMouseEvent* event);
    /// With the left button on a connector that the start can be joined to: the scene's addNet, then finish.
    /// Anything else leaves the wiring as it is. Always true (the event is consumed).
    bool connectTo(QGraphicsSceneMouseEvent* event);
    /// Back to idle: the rubber line goes, undo, redo and the magnifier come back.
    void finish();

private:
    /// The topmost connector item at the scene point; null when there is none.
    ConnectorItem* connectorAt(const QPointF& point) const;

    bool active_;
    Model* scene_;
    GraphicsLineItem* rubberLine_;
    model::ModelIndex source_;
    double grid_;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
