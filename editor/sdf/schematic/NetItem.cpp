/*
 * Runs the wiring gesture as an event filter on the scene. start checks the connector and the
 * project mode, turns off undo, redo and the magnifier, and adds the rubber line. The filter then
 * sends moves to updateRubberLine, and sends presses, double clicks and releases on a connector to
 * connectTo, which calls the scene's addNet. finish, reached from connectTo or Escape, reverses
 * each step of start.
 */
#include <editor/sdf/schematic/NetItem.h>

#include <editor/Actions.h>
#include <editor/Grid.h>
#include <editor/project/Project.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/ConnectorItem.h>
#include <editor/sdf/schematic/GraphicsLineItem.h>
#include <editor/sdf/schematic/Model.h>

#include <QAction>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPen>

namespace wirebench {
namespace sdf {
namespace schematic {

using namespace model;

// The grid is read once here, so the rubber line keeps this spacing even if the diagram's grid
// changes later.
NetItem::NetItem(Model* scene)
    : QObject(scene), active_(false), scene_(scene), rubberLine_(nullptr), grid_(scene->data(GridRole).toDouble()) {}

NetItem::~NetItem() { delete rubberLine_; }

void NetItem::start(const ModelIndex& connector) {
    // An input (direction 0) that already has a line cannot take another, so no wiring starts from
    // it.
    if (scene_->data(connector, DirectionRole).toInt() == 0 && scene_->data(connector, LineCountRole).toInt() > 0)
        return;
    project::Project* project = scene_->model()->project();
    if (project->getMode() == 0)
        return;
    project->setUndoRedoEnabled(false);
    scene_->installEventFilter(this);
    source_ = connector;
    const QPointF start = scene_->data(connector, PositionRole).toPointF();
    rubberLine_ = new GraphicsLineItem(10.0);
    scene_->addItem(rubberLine_);
    rubberLine_->setPen(QPen(Qt::black));
    rubberLine_->setVisible(true);
    // Both ends start at the connector; updateRubberLine keeps p1 and moves only p2.
    rubberLine_->setStraightLine(QLineF(start, start));
    rubberLine_->setZValue(10);
    Actions::singleton().magnifierAction->setEnabled(false);
    Actions::singleton().disableMagnifierAction->setEnabled(false);
    active_ = true;
}

bool NetItem::eventFilter(QObject* watched, QEvent* event) {
    if (watched != scene_ || !active_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            finish();
        // Every key is consumed, not only Escape.
        return true;
    case QEvent::GraphicsSceneMouseMove:
        updateRubberLine(static_cast<QGraphicsSceneMouseEvent*>(event));
        // Moves are not consumed, so the items still receive them.
        return false;
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseDoubleClick:
        return connectTo(static_cast<QGraphicsSceneMouseEvent*>(event));
    case QEvent::GraphicsSceneMouseRelease: {
        auto* mouse = static_cast<QGraphicsSceneMouseEvent*>(event);
        // A release off any connector passes through untouched; one on a connector goes to
        // connectTo, so a drag from the start can end on its target.
        if (!connectorAt(mouse->scenePos()))
            return false;
        return connectTo(mouse);
    }
    default:
        return false;
    }
}

ConnectorItem* NetItem::connectorAt(const QPointF& point) const {
    for (QGraphicsItem* item : scene_->items(point, Qt::IntersectsItemShape, Qt::DescendingOrder))
        if (auto* connector = dynamic_cast<ConnectorItem*>(item))
            return connector;
    return nullptr;
}

void NetItem::updateRubberLine(QGraphicsSceneMouseEvent* event) {
    // The end snaps to the grid, but the connector lookup below uses the raw cursor point.
    const QPointF end = snapToGrid(event->scenePos(), grid_, 0);
    rubberLine_->setStraightLine(QLineF(rubberLine_->endpoints().p1(), end));
    scene_->update();
    if (ConnectorItem* connector = connectorAt(event->scenePos()))
        if (!scene_->isConnectable(source_, connector->index()))
            connector->setNotConnectable();
}

bool NetItem::connectTo(QGraphicsSceneMouseEvent* event) {
    // Other buttons are consumed too, so they cannot select or move items while wiring.
    if (event->button() != Qt::LeftButton)
        return true;
    ConnectorItem* connector = connectorAt(event->scenePos());
    if (!connector || !scene_->isConnectable(source_, connector->index()))
        return true;
    scene_->addNet(source_, connector->index());
    // addNet runs before finish, while the filter is still installed and undo is still off.
    finish();
    return true;
}

void NetItem::finish() {
    active_ = false;
    // The connector that took the starting press keeps the mouse while the wiring swallows the releases; it lets
    // go now, so that the next press reaches the item under it.
    if (QGraphicsItem* grabber = scene_->mouseGrabberItem())
        grabber->ungrabMouse();
    // Deleting the item also takes it out of the scene; nulling it keeps the destructor from
    // deleting it twice.
    delete rubberLine_;
    rubberLine_ = nullptr;
    scene_->update();
    scene_->removeEventFilter(this);
    scene_->model()->project()->setUndoRedoEnabled(true);
    Actions::singleton().magnifierAction->setEnabled(true);
    Actions::singleton().disableMagnifierAction->setEnabled(true);
}

} // namespace schematic
} // namespace sdf
} // namespace wirebench
