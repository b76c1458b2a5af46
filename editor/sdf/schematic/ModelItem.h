#pragma once

#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>

#include <QList>
#include <QPointF>
#include <QVariant>

namespace wirebench {
namespace sdf {
namespace schematic {

class SceneAccess;

/// The common base of the graphics items of a diagram scene, mixed into each item class beside its QGraphicsItem
/// base; the containers of the scene's item tree (the root and the units, lines and texts nodes) are plain
/// ModelItems with the null index.
///
/// An item is a node of the scene's item tree: it appends itself to its parent node's children when made and, with
/// a non-null index, registers itself with the scene under that index. Deleting an item deletes its child nodes,
/// takes it out of its parent's children and unregisters it, so deleting the root deletes every item of the tree.
/// The scene hands each change of the diagram model to the item of the changed index through dataChanged; the
/// scene's move preview reaches the moving items through the three temporary-move operations.
///
/// Threads: GUI thread only.
class ModelItem {
public:
    /// A node of the scene under parent (null: the root), standing for the model item of index (null: a container).
    ModelItem(SceneAccess* scene, ModelItem* parent, const model::ModelIndex& index);
    /// Leaves the parent's children, deletes the own children one after the other (each leaves the list while it is
    /// deleted) and, for a non-null index, unregisters the item from the scene.
    virtual ~ModelItem();
    ModelItem(const ModelItem&) = delete;
    ModelItem& operator=(const ModelItem&) = delete;

    /// The role of the item's model index changed to value; the base does nothing.
    virtual void dataChanged(const QVariant& value, model::DataRole role);
    /// A move preview of the scene begins; the base does nothing.
    virtual void startTemporaryMove();
    /// One step of the preview by delta, already snapped to the grid; the base does nothing.
    virtual void performTemporaryMove(const QPointF& delta);
    /// The preview ends; the base does nothing.
    virtual void finishTemporaryMove();

    /// The scene that shows the item.
    SceneAccess* diagramScene() const { return scene_; }
    /// The index of the item's model item; the null index for containers.
    const model::ModelIndex& index() const { return index_; }
    /// The parent node; null for the root.
    ModelItem* parentNode() const { return parent_; }
    /// The child nodes, owned, in the order they were made.
    const QList<ModelItem*>& childNodes() const { return children_; }

private:
    SceneAccess* scene_;
    model::ModelIndex index_;
    ModelItem* parent_;
    QList<ModelItem*> children_;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
