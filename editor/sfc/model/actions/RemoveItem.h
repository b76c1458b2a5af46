#pragma once

#include <editor/sfc/model/actions/Action.h>

#include <map>

namespace wirebench {
namespace sfc {
namespace model {
namespace actions {

/// Id 39: removes the selected chart item together with the item that must go with it so that steps and
/// transitions keep alternating, or the whole branch that holds it ("Remove item."). A branching left
/// with one branch is dissolved (the branch that stays takes its place); a branch left holding nothing
/// but a nested branching gives that branching's branches to the enclosing one.
///
/// The constructor takes every decision from the chart as it stands (which item goes first, which with
/// it, where undo puts them back, which branching loses a branch or is dissolved) and notes every jump's
/// destination; redo and undo replay them on the same engine objects and end with the chart model's
/// refresh. Jumps whose destination leaves the chart fall back to their root step; a dissolve gives the
/// jumps whose destination stays their destination back, and undo gives every jump its noted one.
class RemoveItem : public Action {
public:
    /// Only the first id is used.
    RemoveItem(Model* model, const Ids& ids, bool wholeBranch);

    /// True outside project mode 0 for exactly one id in a chart of other than three shown items, by
    /// the rules of the item's type (no initial step, bar, or jump of the top-level sequence; a whole
    /// branch only where it ends in a jump or could take one).
    static bool isPossible(const std::shared_ptr<Model>& model, const Ids& ids, bool wholeBranch);
    /// The ids of the steps that the removal deletes, appended to `steps`; false when the removal is
    /// not allowed or deletes no step. A whole branch counts from its first item, nested branches
    /// included; removing the transition behind the initial step deletes the step after it.
    static bool stepsToRemove(const std::shared_ptr<Model>& model, const Ids& ids, Ids& steps, bool wholeBranch);
    /// Whether x is `start` or lies after it in its sequence, nested branches included.
    static bool sequenceContains(const SFCItemPtr& start, const SFCItemPtr& x);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    /// Dissolving the branching `previous`: it goes, and the branch other than the target's stays.
    void dissolve(const SFCItemPtr& previous);
    /// Makes sure that undo has a place for the items removed together: where they begin a branch, in front of
    /// the rest of the branch, and when they are the whole branch, the branching loses it or is dissolved; an
    /// item that no case placed goes back behind the item before it.
    void placeForUndo();
    /// The branch cases: a branching that loses a branch or is dissolved.
    bool branchCase() const { return branching_ && branchIndex_ >= 0; }
    void redoBranchCase();
    void redoSingleItems();
    void undoBranchCase();
    void undoSingleItems();
    void restoreJumps(const Items& jumps);

    SFCItemPtr target_;
    SFCItemPtr partner_;
    SFCItemPtr anchorBefore_;
    SFCItemPtr anchorAfter_;
    SFCItemPtr branching_;
    int branchIndex_ = -1;
    Items items_;
    QList<Items> mergedBranches_;
    bool partnerFirst_ = false;
    bool wholeBranch_;
    /// The branching that a dissolve takes out began a branch of anchorBefore_ (noted when the chart
    /// still shows it: the engine keeps no parent for an item outside the chart).
    bool branchingStartedBranch_ = false;
    std::map<SFCItemPtr, SFCItemPtr, std::owner_less<SFCItemPtr>> jumpDestinations_;
};

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
