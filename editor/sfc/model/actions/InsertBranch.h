#pragma once

#include <editor/sfc/model/actions/Action.h>

#include <map>

namespace wirebench {
namespace sfc {
namespace model {
namespace actions {

/// The common part of ids 35 and 36: a new branch beside the selected run of items ("Insert branch
/// (left)." or "(right)."). When the run is one whole branch of a branching, that branching gets one
/// more branch, left or right of it, whatever its kind. Otherwise the run is wrapped into a new
/// branching whose other branch holds one new item, the new branch being branch 0 for side left and
/// branch 1 for side right. The subclasses make the new branch's first item and the branching, and say
/// what becomes of jumps whose destination the wrapping moved.
///
/// The first redo makes the new items; later redos link the same ones again, and undo takes them out
/// (a wrapping branching then waits outside the chart with the new branch). Wrapping takes the run out
/// of the chart and links it anew, which makes jumps to a step in it fall back to their root step: a
/// wrapping redo notes every jump's destination first and gives it back once the run is in again (the
/// subclass then says what becomes of it), and undo gives each its noted destination back.
class InsertBranch : public Action {
public:
    ~InsertBranch() override;

    /// True outside project mode 0 when the selection has two ends in chart order (selectionEnds), both
    /// shown items of the type (2 transitions for an alternative branch, 1 steps for a parallel one)
    /// that stay items of that type when lifted into one sequence (liftToSiblings), and that lie in the
    /// top-level sequence or in one branch of one branching.
    static bool isPossible(const std::shared_ptr<Model>& model, const Ids& ids, int type);
    /// Replaces the two items by their ancestors (themselves included) that lie in one common sequence.
    /// An item that contains the other stays, and the other becomes that item as well.
    static void liftToSiblings(SFCItemPtr& a, SFCItemPtr& b);
    /// The first and the last of the selected items in chart order: the ids unchanged when they are two
    /// or fewer; otherwise two ids, the second naming no item when no two ids lie one after the other.
    static Ids selectionEnds(const std::shared_ptr<Model>& model, const Ids& ids);

    const SFCItemPtr& startItem() const { return startItem_; }

protected:
    /// Text, side, the ends of the selection (the first and last id's engine items, lifted).
    InsertBranch(Model* model, const Ids& ids, int side, int id);

    /// The first item of the new branch.
    virtual SFCItemPtr createStartItem() = 0;
    /// The branching that wraps the selection.
    virtual SFCItemPtr createBranching() = 0;
    /// Notes the destination of every jump the chart model shows, before a wrapping.
    virtual void recordJumps();
    /// What becomes of a jump after a wrapping; nothing here.
    virtual void checkJumpDestination(const SFCItemPtr& jump);

    void doRedo() override;
    void doUndo() override;

private:
    /// The engine side of redo and undo (under the chart's lock).
    void redoChart();
    void undoChart();

    int side_;
    SFCItemPtr first_;
    SFCItemPtr last_;
    SFCItemPtr startItem_;
    int branchIndex_ = -1;
    bool wrapped_ = false; // the last redo wrapped the selection into a new branching
    std::map<SFCItemPtr, SFCItemPtr, std::owner_less<SFCItemPtr>> jumpDestinations_;
};

/// Id 35: the new branch is one transition (condition "false"), in a new alternative branching when the
/// selection is wrapped.
class InsertAlternativeBranch : public InsertBranch {
public:
    InsertAlternativeBranch(Model* model, const Ids& ids, int side);

protected:
    SFCItemPtr createStartItem() override;
    SFCItemPtr createBranching() override;
};

/// Id 36: the new branch is one step (the default time slice read when it is made, the engine's name),
/// in a new parallel branching when the selection is wrapped. After a wrapping, a jump whose destination
/// now lies in another parallel branch than the jump itself jumps to its root step.
class InsertParallelBranch : public InsertBranch {
public:
    /// The time slice the scene reads is not used: the step takes the setting as it is when made.
    InsertParallelBranch(Model* model, const Ids& ids, int side, double timeSlice);

    /// InsertBranch::isPossible for steps; within a parallel branch whose sequence goes on to a jump,
    /// only while at least one step of that branch stays outside the selection.
    static bool isPossible(const std::shared_ptr<Model>& model, const Ids& ids);
    void checkJumpDestination(const SFCItemPtr& jump) override;

protected:
    SFCItemPtr createStartItem() override;
    SFCItemPtr createBranching() override;
};

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
