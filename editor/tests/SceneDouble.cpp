/*
 * Mirrors a diagram model as a scene for routing tests. The constructor makes an item for each
 * index the model lists under AllItemsRole, then switches routing on and routes once. From then
 * on, follow creates, deletes or updates items as the model reports changes, and passes every
 * change on to Routing::followChange afterwards. Unit blocks enter their body as an obstacle and
 * write their connectors' scene positions into the model, while texts enter a fixed rectangle.
 */
#include "SceneDouble.h"

#include <QLineF>
#include <QSize>

#include <algorithm>

using namespace wirebench::sdf::model;
namespace schematic = wirebench::sdf::schematic;
using SceneItem = wirebench::sdf::schematic::ModelItem;

namespace editor_test {

namespace {

// Reads a role that holds a list of indexes, such as ConnectorsRole or LinesRole.
ModelIndexList indexes(const SceneDouble& scene, const ModelIndex& index, DataRole role) {
    return scene.data(index, role).value<ModelIndexList>();
}

} // namespace

// ---- BlockDouble

BlockDouble::BlockDouble(SceneDouble* scene, ModelItem* parent, const ModelIndex& unit)
    : ModelItem(scene, parent, unit), owner_(scene) {}

BlockDouble::~BlockDouble() { owner_->routing.removeObstacle(shape); }

void BlockDouble::dataChanged(const QVariant& value, DataRole role) {
    // Only PositionRole replaces the stored position; a SizeRole change lays out again at the
    // position already held.
    if (role == PositionRole)
        position = value.toPointF();
    if (role == PositionRole || role == SizeRole)
        layout();
}

void BlockDouble::performTemporaryMove(const QPointF& delta) {
    // The preview changes only this item's position, not the model, so the connectors' model
    // positions and the far ends of the lines stay where they were.
    position += delta;
    const ModelIndexList connectors = indexes(*owner_, index(), ConnectorsRole);
    for (const ModelIndex& connector : connectors) {
        const QPointF own = position + connectorOffset(connector);
        for (const ModelIndex& line : indexes(*owner_, connector, LinesRole)) {
            const ModelIndex start = toModelIndex(owner_->data(line, LineStartRole));
            const ModelIndex end = toModelIndex(owner_->data(line, LineEndRole));
            if (schematic::LineItem* item = owner_->line(line)) {
                // The moved connector keeps its place as start or end, so the line's direction
                // still matches LineStartRole and LineEndRole.
                const bool ownIsEnd = end == connector;
                const QPointF other = owner_->data(ownIsEnd ? start : end, PositionRole).toPointF();
                item->setLine(ownIsEnd ? QLineF(other, own) : QLineF(own, other), false);
            }
        }
    }
}

QRectF BlockDouble::bodyRect() const {
    const QSize size = owner_->data(index(), SizeRole).toSize();
    // An invalid size, as for a unit with no SizeRole value, falls back to a 24 x 24 face centred
    // on the origin.
    const QRectF face = size.isValid() ? QRectF(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height())
                                       : QRectF(-12, -12, 24, 24);
    // Take the default face with one input at y 0 and no outputs. The bars give top -19 and bottom
    // 14, and the input moves the left edge to -23. The connector's span of -5 to 6 changes
    // nothing, and the margin gives -31, -27, 20, 22 for left, top, right, bottom.
    QRectF body = face.adjusted(0, -7, 0, 2);
    for (const DataRole side : {InputsRole, OutputsRole}) {
        const ModelIndexList connectors = indexes(*owner_, index(), side);
        if (connectors.isEmpty())
            continue;
        if (side == InputsRole)
            body.setLeft(body.left() - 11);
        else
            body.setRight(body.right() + 11);
        body.setTop(std::min(body.top(), connectorOffset(connectors.first()).y() - 5));
        body.setBottom(std::max(body.bottom(), connectorOffset(connectors.last()).y() + 6));
    }
    return body.adjusted(-8, -8, 8, 8);
}

QPointF BlockDouble::connectorOffset(const ModelIndex& connector) const {
    const QSize size = owner_->data(index(), SizeRole).toSize();
    const double halfWidth = size.isValid() ? size.width() / 2.0 : 12.0;
    const ModelIndexList inputs = indexes(*owner_, index(), InputsRole);
    const bool input = inputs.contains(connector);
    const ModelIndexList side = input ? inputs : indexes(*owner_, index(), OutputsRole);
    // Spaces a side's connectors 12 apart, centred on y 0: three connectors get -12, 0 and 12, a
    // single one gets 0.
    const double y = side.indexOf(connector) * 12.0 - (side.size() - 1) * 6.0;
    // With the default half width of 12, inputs sit at x -18 and outputs at x 17.
    return QPointF(input ? -halfWidth - 6 : halfWidth + 5, y);
}

void BlockDouble::layout() {
    owner_->routing.placeUnitObstacle(shape, index(), position, bodyRect());
    // Positions written into the model are absolute: the block's position plus each connector's
    // offset.
    for (const ModelIndex& connector : indexes(*owner_, index(), ConnectorsRole))
        owner_->model->setData(connector, position + connectorOffset(connector), PositionRole);
}

// ---- TextDouble

TextDouble::TextDouble(SceneDouble* scene, ModelItem* parent, const ModelIndex& text)
    : ModelItem(scene, parent, text), owner_(scene) {}

TextDouble::~TextDouble() { owner_->routing.removeObstacle(shape); }

void TextDouble::dataChanged(const QVariant& value, DataRole role) {
    if (role == PositionRole)
        owner_->routing.placeTextObstacle(shape, value.toPointF(), QRectF(0, 0, 60, 20));
}

// ---- SceneDouble

SceneDouble::SceneDouble(const std::shared_ptr<Model>& diagram)
    : model(diagram), routing(diagram.get()), root_(new SceneItem(this, nullptr, ModelIndex::null())),
      units_(new SceneItem(this, root_, ModelIndex::null())), lines_(new SceneItem(this, root_, ModelIndex::null())),
      texts_(new SceneItem(this, root_, ModelIndex::null())) {
    // Connected before any item is made, so any dataChanged the model emits while blocks lay
    // themselves out is already followed.
    QObject::connect(model.get(), &Model::dataChanged, this, &SceneDouble::follow);
    for (const ModelIndex& index : indexes(*this, ModelIndex::null(), AllItemsRole))
        makeItem(index);
    // Routing is switched on only after every listed item has been made, and then routes once.
    routing.setRoutingEnabled(true);
    routing.route();
}

// Members are destroyed after this body runs, so routing still exists while the deleted items take
// out their obstacles.
SceneDouble::~SceneDouble() { delete root_; }

SceneItem* SceneDouble::item(const ModelIndex& index) const {
    const auto found = items_.find(index);
    return found == items_.end() ? nullptr : found->second;
}

void SceneDouble::registerItem(const ModelIndex& index, SceneItem* item) { items_[index] = item; }

void SceneDouble::unregisterItem(const ModelIndex& index) { items_.erase(index); }

QVariant SceneDouble::data(const ModelIndex& index, DataRole role) const { return model->data(index, role); }

schematic::LineItem* SceneDouble::line(const ModelIndex& index) const {
    return dynamic_cast<schematic::LineItem*>(item(index));
}

BlockDouble* SceneDouble::block(const ModelIndex& index) const { return dynamic_cast<BlockDouble*>(item(index)); }

TextDouble* SceneDouble::text(const ModelIndex& index) const { return dynamic_cast<TextDouble*>(item(index)); }

void SceneDouble::makeItem(const ModelIndex& index) {
    // Each new item gets its current position at once (a line gets its geometry instead); for a
    // block this runs the first layout.
    switch (data(index, KindRole).toInt()) {
    case UnitKind:
        (new BlockDouble(this, units_, index))->dataChanged(data(index, PositionRole), PositionRole);
        return;
    case TextKind:
        (new TextDouble(this, texts_, index))->dataChanged(data(index, PositionRole), PositionRole);
        return;
    case LineKind:
        // A line is made only when the model holds its net; otherwise it gets no item, and follow
        // has nothing to forward its roles to.
        if (model->item(toModelIndex(data(index, LineNetRole)))) {
            auto* line = new schematic::LineItem(this, lines_, index);
            addItem(line);
            line->dataChanged(data(index, GeometryRole), GeometryRole);
        }
        return;
    default:
        return;
    }
}

void SceneDouble::follow(const ModelIndex& index, DataRole role) {
    if (role == AttachedRole)
        makeItem(index);
    else if (role == DetachedRole)
        delete item(index);
    else if (SceneItem* found = item(index))
        found->dataChanged(data(index, role), role);
    // Routing follows every change, attach and detach included, after the item has been updated.
    routing.followChange(index, role);
}

} // namespace editor_test
