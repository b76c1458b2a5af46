/*
 * Implements the base of the diagram's commands. diagramName reads the name from the model's root
 * index, and nameOf reads it from the item itself.
 */
#include <editor/sdf/model/actions/Action.h>

#include <editor/sdf/model/Model.h>

namespace wirebench {
namespace sdf {
namespace model {
namespace actions {

Action::Action(Model* model, const ModelItem::Ptr& item, int id, bool mergeable)
    : project::actions::Action(id, mergeable), model_(model), item_(item) {}

Action::~Action() = default;

QString Action::diagramName() const { return model_->data(ModelIndex::null(), NameRole).toString(); }

// An empty pointer gives an empty name, so the texts of commands made without an item can still be
// built.
QString Action::nameOf(const ModelItem::Ptr& item) { return item ? item->data(NameRole).toString() : QString(); }

} // namespace actions
} // namespace model
} // namespace sdf
} // namespace wirebench
