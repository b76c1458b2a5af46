#pragma once

#include <editor/sfc/model/actions/Action.h>

namespace wirebench {
namespace sfc {
namespace model {

class CloseItem;
class OpenItem;

namespace actions {

/// Id 37: a new step with a new transition before or after the selected item ("Insert step transition
/// (before)." or "(after)."). The first redo has the chart model make them (the step with the default
/// time slice and the engine's name, the transition with the condition "false") and link them by its
/// rule (Model::insertStepTransition); later redos link the same two again. Undo takes them out.
class InsertStepTransition : public Action {
public:
    /// `position` 0 before, 1 after; the item is the chart model's item of the first id.
    InsertStepTransition(Model* model, const Ids& ids, int position);

    /// True outside project mode 0 for exactly one id of a shown item: the initial step takes "after"
    /// only, a step both, a transition "after" and "before" when its one predecessor is not the initial
    /// step and leads to it alone, a jump "before" only, a bar neither.
    static bool isPossible(const std::shared_ptr<Model>& model, const Ids& ids, int position);

    const SFCItemPtr& step() const { return step_; }
    const SFCItemPtr& transition() const { return transition_; }

protected:
    void doRedo() override;
    void doUndo() override;

private:
    ModelItemPtr item_;
    int position_;
    SFCItemPtr step_;
    SFCItemPtr transition_;
};

/// Id 38: a jump at the end of the branch that holds the selected item ("Insert jump (at end of
/// branch)."), behind a new transition when the branch ends with a step. Its destination is the first
/// step of the innermost parallel branch around the branch's end, else the chart's root item. The first
/// redo makes the items (Model::insertJump), later redos link the same ones again; undo takes them out.
/// Outside the chart the jump follows the removals of later undos (its destination leaving the chart
/// sends it to its root step), so undo notes the destination it has and redo gives it back.
class InsertJump : public Action {
public:
    InsertJump(Model* model, const Ids& ids);

    /// True outside project mode 0 for exactly one id of a shown step or transition whose branch has an
    /// end that takes a jump (findBranchEnd).
    static bool isPossible(const std::shared_ptr<Model>& model, const Ids& ids);
    /// The branch that holds the item: see wirebench::sfc::model::enclosingBranch.
    static bool enclosingBranch(ModelItem* item, OpenItem** open, CloseItem** close, int* position);
    /// The chart item after which the jump goes: see wirebench::sfc::model::findBranchEnd.
    static ModelItemPtr findBranchEnd(ModelItem* item);

    const SFCItemPtr& jump() const { return jump_; }
    const SFCItemPtr& transition() const { return transition_; }

protected:
    void doRedo() override;
    void doUndo() override;

private:
    ModelItemPtr item_;
    ModelItemPtr branchEnd_;
    SFCItemPtr jump_;
    SFCItemPtr transition_;
    SFCItemPtr destination_; // noted by undo
};

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
