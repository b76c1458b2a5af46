/*
 * Two undo commands that add chart elements. The first adds a step together with a transition
 * before or after the selected item; the second adds a jump with its transition at the end of the
 * selected item's branch. On the first redo, the model makes the new engine items and the command
 * keeps them in its members; later redos link those same objects again, and undo takes them out.
 * Each engine change runs under ChartLock, and refreshChart follows once the lock is released.
 */
#include <editor/sfc/model/actions/InsertActions.h>

#include <editor/project/actions/CommandIds.h>
#include <editor/sfc/model/BranchEnd.h>
#include <editor/sfc/model/Model.h>

#include <engine/sfc/Model.h>
#include <engine/sfc/SFCItem.h>
#include <engine/sfc/SFCJump.h>

#include <QCoreApplication>

namespace wirebench {
namespace sfc {
namespace model {
namespace actions {

namespace ids = project::actions::ids;

// ---- step and transition ----

InsertStepTransition::InsertStepTransition(Model* model, const Ids& ids, int position)
    : Action(model, ids::InsertStepTransition), item_(model->item(ids.value(0))), position_(position) {
    // This context string is the translation context, and it has to match in all three translate
    // calls.
    const char* context = "wirebench::sfc::model::actions::InsertStepTransition";
    setText(QCoreApplication::translate(context, "Insert step transition (%1).")
                .arg(position == 0 ? QCoreApplication::translate(context, "before")
                                   : QCoreApplication::translate(context, "after")));
}

bool InsertStepTransition::isPossible(const std::shared_ptr<Model>& model, const Ids& ids, int position) {
    // Exactly one selected item is required.
    if (!model || !isEditable(*model) || ids.size() != 1)
        return false;
    const ModelItemPtr item = model->item(ids.first());
    if (!item)
        return false;
    const bool before = position == 0;
    switch (item->type()) {
    // The initial step allows insertion only after it, a step allows both sides, and a jump allows
    // only before. A transition allows after, or before when it has a single predecessor that is
    // not the initial step and has no other successor. Every other type allows nothing.
    case InitialStepType:
        return !before;
    case StepType:
        return true;
    case TransitionType: {
        if (!before)
            return true;
        if (item->predecessors().size() != 1)
            return false;
        const ModelItem* predecessor = item->firstPredecessor();
        return predecessor->type() != InitialStepType && predecessor->successors().size() == 1;
    }
    case JumpType:
        return before;
    default:
        return false;
    }
}

void InsertStepTransition::doRedo() {
    {
        ChartLock lock(*model());
        // An empty step_ marks the first redo, where the model makes the items; later redos relink
        // the kept objects instead.
        if (!step_)
            model()->insertStepTransition(item_, position_ == 0, step_, transition_);
        else
            model()->linkStepTransition(item_, position_ == 0, step_, transition_);
    }
    refreshChart();
}

void InsertStepTransition::doUndo() {
    {
        ChartLock lock(*model());
        // Undo removes both inserted engine items but keeps them for the next redo.
        model()->sfcModel()->removeItem(step_);
        model()->sfcModel()->removeItem(transition_);
    }
    refreshChart();
}

// ---- jump ----

InsertJump::InsertJump(Model* model, const Ids& ids)
    : Action(model, ids::InsertJump), item_(model->item(ids.value(0))) {
    setText(QCoreApplication::translate("wirebench::sfc::model::actions::InsertJump", "Insert jump (at end of branch)."));
}

// This forwards to the model-level helper of the same name.
bool InsertJump::enclosingBranch(ModelItem* item, OpenItem** open, CloseItem** close, int* position) {
    return model::enclosingBranch(item, open, close, position);
}

ModelItemPtr InsertJump::findBranchEnd(ModelItem* item) { return model::findBranchEnd(item); }

bool InsertJump::isPossible(const std::shared_ptr<Model>& model, const Ids& ids) {
    if (!model || !isEditable(*model) || ids.size() != 1)
        return false;
    const ModelItemPtr item = model->item(ids.first());
    // Only steps and transitions qualify, and only when a branch end can be found for them.
    if (!item || (item->type() != StepType && item->type() != TransitionType))
        return false;
    return findBranchEnd(item.get()) != nullptr;
}

void InsertJump::doRedo() {
    {
        ChartLock lock(*model());
        if (!jump_) {
            // On the first redo, the model makes the jump and its transition.
            model()->insertJump(item_, transition_, jump_, branchEnd_);
        } else {
            // The kept objects are relinked, and the destination that undo saved is restored.
            model()->linkJump(item_, jump_, transition_, branchEnd_);
            static_cast<lumgen::sfc::SFCJump*>(jump_.get())->setJumpDestination(destination_);
        }
    }
    refreshChart();
}

void InsertJump::doUndo() {
    {
        ChartLock lock(*model());
        if (jump_) {
            // The destination is read before removal, so that the next redo can give it back.
            destination_ = static_cast<lumgen::sfc::SFCJump*>(jump_.get())->getJumpDestination();
            model()->sfcModel()->removeItem(jump_);
        }
        // transition_ may be empty, so it is checked before removal.
        if (transition_)
            model()->sfcModel()->removeItem(transition_);
    }
    refreshChart();
}

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
