/*
 * Implements the behaviour the chart's graphics items share. Each item reads its chart item's
 * values through the scene by id, moves to its grid cell when PositionChangedRole is announced,
 * and then lays itself out through the subclass's updateLayout. Geometry changes go through
 * setRect and setPenWidth, so the scene is told before boundingRect changes. The context menu is
 * built from the item's own actions and the removals the chart allows for it.
 */
#include <editor/sfc/schematic/ModelItem.h>

#include <editor/Actions.h>
#include <editor/sfc/model/actions/RemoveItem.h>
#include <editor/sfc/schematic/Model.h>

#include <orvek/qt/Menu.h>

#include <QAction>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPen>

namespace wirebench {
namespace sfc {
namespace schematic {

ModelItem::ModelItem(Model* scene, model::ModelIndex id, const QRectF& rect)
    : QObject(nullptr), QGraphicsItem(nullptr), scene_(scene), id_(id), penWidth_(1.0), rect_(rect), selected_(false) {
    setFlag(ItemIsSelectable);
}

ModelItem::~ModelItem() = default;

void ModelItem::updateLayout() {}

void ModelItem::dataChanged(const QVariant&, model::DataRole role) {
    if (role != model::PositionChangedRole)
        return;
    // Example: column 2, row 3 puts the item at (200, 120); updateLayout then reads the
    // neighbours' places, and update repaints.
    setPos(column() * columnWidth, row() * rowHeight);
    updateLayout();
    update();
}

QRectF ModelItem::boundingRect() const {
    // Example: a 1-wide pen grows the rectangle by 0.5 on each side, so a stroke along its edge
    // stays inside the bounds.
    const double half = penWidth_ / 2.0;
    return rect_.adjusted(-half, -half, half, half);
}

QPainterPath ModelItem::shape() const {
    QPainterPath path;
    path.addRect(rect_.adjusted(-2, -2, 2, 2));
    return path;
}

int ModelItem::column() const { return data(model::ColumnRole).toInt(); }

int ModelItem::row() const { return data(model::RowRole).toInt(); }

QVariant ModelItem::data(model::DataRole role) const { return scene_->data(id_, role); }

void ModelItem::markSelected(bool selected) {
    selected_ = selected;
    // Before the item is in a scene there is nothing to repaint.
    if (scene())
        scene()->update(QRectF());
}

void ModelItem::paintSelection(QPainter* painter) const {
    if (!selected_)
        return;
    painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shape());
}

void ModelItem::setRect(const QRectF& rect) {
    if (rect == rect_)
        return;
    // prepareGeometryChange must come before the change, as boundingRect depends on rect_; an
    // equal rectangle returns early without it.
    prepareGeometryChange();
    rect_ = rect;
}

void ModelItem::setPenWidth(double width) {
    if (width == penWidth_)
        return;
    prepareGeometryChange();
    penWidth_ = width;
}

model::ModelIndex ModelItem::firstOf(model::DataRole role) const {
    const QVariantList ids = data(role).toList();
    // Example: the list [7, 3] gives 7.
    return ids.isEmpty() ? model::ModelIndex(0) : ids.first().toUInt();
}

int ModelItem::typeOf(model::ModelIndex index) const { return scene_->data(index, model::TypeRole).toInt(); }

int ModelItem::columnOf(model::ModelIndex index) const { return scene_->data(index, model::ColumnRole).toInt(); }

int ModelItem::rowOf(model::ModelIndex index) const { return scene_->data(index, model::RowRole).toInt(); }

void ModelItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    Actions& global = Actions::singleton();
    // With the magnifier on, no menu is shown and the event is left unaccepted.
    if (global.magnifierAction->isChecked())
        return;
    QMenu menu;
    for (QAction* action : actions_)
        menu.addAction(action);
    menu.addSeparator();
    const QList<model::ModelIndex> ids{id_};
    if (model::actions::RemoveItem::isPossible(scene_->model(), ids, false))
        menu.addAction(global.removeAction);
    if (model::actions::RemoveItem::isPossible(scene_->model(), ids, true))
        menu.addAction(global.removeBranchAction);
    // The separator counts as an entry of its own.
    if (menu.actions().size() > 1)
        orvek::qt::execMenu(menu, event->screenPos());
    event->accept();
}

} // namespace schematic
} // namespace sfc
} // namespace wirebench
