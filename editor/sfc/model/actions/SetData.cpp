/*
 * Applies one data-role change as an undoable command: redo reads the item's current value before
 * writing the new one, and undo writes that value back.
 */
#include <editor/sfc/model/actions/SetData.h>

#include <editor/project/actions/CommandIds.h>
#include <editor/sfc/model/Model.h>

namespace wirebench {
namespace sfc {
namespace model {
namespace actions {

SetData::SetData(Model* model, const ModelItemPtr& item, const QVariant& value, DataRole role, const QString& text)
    : Action(model, project::actions::ids::SfcSetData), item_(item), value_(value), role_(role) {
    setText(text);
}

void SetData::doRedo() {
    // Read again on every redo, so each redo records what stood just before it.
    oldValue_ = model()->data(item_->id(), role_);
    model()->setData(item_->id(), value_, role_);
}

void SetData::doUndo() { model()->setData(item_->id(), oldValue_, role_); }

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
