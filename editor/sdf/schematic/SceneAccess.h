#pragma once

#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>

#include <QVariant>

namespace orthoroute {
class Router;
} // namespace orthoroute

namespace wirebench {
namespace sdf {
namespace schematic {

class ModelItem;

/// What the graphics items of a diagram ask of the scene that shows them: the registry of graphics items by
/// model index, the diagram model's data and the connector router. The diagram scene implements it; tests give a
/// stand-in, so that items are tested without the scene.
///
/// Threads: GUI thread.
class SceneAccess {
public:
    virtual ~SceneAccess();

    /// The graphics item registered for the index; null when none is.
    virtual ModelItem* item(const model::ModelIndex& index) const = 0;
    /// Sets the registry entry of the index (an entry there already is replaced).
    virtual void registerItem(const model::ModelIndex& index, ModelItem* item) = 0;
    /// Removes the registry entry of the index; no effect when there is none.
    virtual void unregisterItem(const model::ModelIndex& index) = 0;
    /// The diagram model's value of the role of the index.
    virtual QVariant data(const model::ModelIndex& index, model::DataRole role) const = 0;
    /// The router of the diagram's connection lines (Routing::router); it outlives every item of the scene.
    virtual orthoroute::Router* router() const = 0;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
