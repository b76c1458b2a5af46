/*
 * Keeps the scene's item tree and index registry in step with each item's life: making an item
 * appends it to its parent and registers a non-null index, and deleting it undoes both after
 * deleting its children; the virtual hooks default to doing nothing.
 */
#include <editor/sdf/schematic/ModelItem.h>

#include <editor/sdf/schematic/SceneAccess.h>

namespace wirebench {
namespace sdf {
namespace schematic {

SceneAccess::~SceneAccess() = default;

ModelItem::ModelItem(SceneAccess* scene, ModelItem* parent, const model::ModelIndex& index)
    : scene_(scene), index_(index), parent_(parent) {
    if (parent_)
        parent_->children_.append(this);
    if (!index_.isNull())
        scene_->registerItem(index_, this);
}

ModelItem::~ModelItem() {
    // Leaving the parent first is what lets a parent's deletion loop below move on to its next
    // child.
    if (parent_)
        parent_->children_.removeAll(this);
    // Each child takes itself out of the list while it is deleted.
    while (!children_.isEmpty())
        delete children_.first();
    if (!index_.isNull())
        scene_->unregisterItem(index_);
}

void ModelItem::dataChanged(const QVariant&, model::DataRole) {}

void ModelItem::startTemporaryMove() {}

void ModelItem::performTemporaryMove(const QPointF&) {}

void ModelItem::finishTemporaryMove() {}

} // namespace schematic
} // namespace sdf
} // namespace wirebench
