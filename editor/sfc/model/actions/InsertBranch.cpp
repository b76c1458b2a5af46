/*
 * Carries out the insert-branch actions on the engine chart. The constructor takes the selection's
 * first and last engine items and lifts them into one sequence, and isPossible checks a selection
 * the same way through selectionEnds. Redo either adds a branch to the branching the selection
 * fills, or wraps the selection into a new branching; the start item and the branching come from
 * the subclass hooks on the first redo only. Undo unlinks them but leaves the new branch inside
 * its branching, so later redos find that branching as startItem_'s parent. Every chart change
 * runs under a ChartLock, and refreshChart follows after the lock's scope closes.
 */
#include <editor/sfc/model/actions/InsertBranch.h>

#include <editor/project/actions/CommandIds.h>
#include <editor/sfc/model/Model.h>

#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCItem.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <lumutil/XTime.h>

#include <QCoreApplication>

#include <vector>

namespace wirebench {
namespace sfc {
namespace model {
namespace actions {

namespace ids = project::actions::ids;

using lumgen::sfc::SFCItem;

namespace {

/// The item, its parent, the parent's parent and so on, outermost first.
std::vector<SFCItemPtr> chainOf(const SFCItemPtr& item) {
    // Each parent is prepended, so index 0 is the top-level item and the last element is the item
    // itself; a top-level item gives a one-element chain.
    std::vector<SFCItemPtr> chain;
    for (SFCItem* current = item.get(); current; current = current->getParent())
        chain.insert(chain.begin(), current->shared_from_this());
    return chain;
}

/// The first item of the item's branch (walking back to the item whose predecessor is its parent).
SFCItemPtr branchStartOf(SFCItemPtr item) {
    // Stops at the top-level sequence's first item (no predecessor) or at a branch's first item,
    // whose predecessor is the branching that holds it.
    while (item->getPrev() && item->getPrev().get() != item->getParent())
        item = item->getPrev();
    return item;
}

/// a and b lifted into one sequence; then whether b lies after a (b has a among its predecessors).
bool liftedFollows(SFCItemPtr a, SFCItemPtr b) {
    // A null item is never before or after anything, so such ids are skipped by selectionEnds.
    if (!a || !b)
        return false;
    // a and b are copies, so the lifting does not reach the caller's pointers; it lets items in
    // different branches be compared through the items of one sequence that hold them.
    InsertBranch::liftToSiblings(a, b);
    return b->hasPredecessor(a);
}

} // namespace

// ---- InsertBranch ----

InsertBranch::InsertBranch(Model* model, const Ids& ids, int side, int id) : Action(model, id), side_(side) {
    const char* context = "wirebench::sfc::model::actions::InsertBranch";
    setText(QCoreApplication::translate(context, "Insert branch (%1).")
                .arg(side == 0 ? QCoreApplication::translate(context, "left")
                               : QCoreApplication::translate(context, "right")));
    // Only the first and the last id are read; the items between them are covered by the run from
    // first_ to last_ that redo walks.
    first_ = engineItem(*model, ids.value(0));
    last_ = engineItem(*model, ids.value(ids.size() - 1));
    liftToSiblings(first_, last_);
}

InsertBranch::~InsertBranch() = default;

void InsertBranch::liftToSiblings(SFCItemPtr& a, SFCItemPtr& b) {
    // Nothing to lift when either is null or both are the same item.
    if (!a || !b || a == b)
        return;
    const std::vector<SFCItemPtr> chainA = chainOf(a);
    const std::vector<SFCItemPtr> chainB = chainOf(b);
    std::size_t i = 0;
    // i ends one past the deepest common ancestor, at the first depth where the chains differ.
    while (i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i])
        ++i;
    // Example: a is a step in a branch of parallel P and b is P: chainA is [P, a], chainB is [P],
    // i stops at 1, so both become P. A non-null a gives a non-empty chain, so i is at least 1
    // here.
    if (i == chainA.size() || i == chainB.size()) {
        // One contains the other: both become the containing one.
        a = b = chainA[i - 1];
        return;
    }
    // Example: a is in a branch of parallel P and b is a top-level step after P: chainA is [P, a],
    // chainB is [b], i is 0, so a becomes P and b stays b.
    a = chainA[i];
    b = chainB[i];
}

InsertBranch::Ids InsertBranch::selectionEnds(const std::shared_ptr<Model>& model, const Ids& ids) {
    // With two or fewer ids nothing is ordered: they come back as given, possibly last before
    // first.
    if (ids.size() <= 2)
        return ids;
    ModelIndex first = ids.at(0);
    // modelIndex stands for no item; the second end keeps it when no id is ordered against ids[0].
    ModelIndex last = modelIndex; // names no item until a last end is found
    int next = 1;
    // Looks for the first id that lies before or after ids[0]; ids that are neither are skipped
    // here.
    for (; next < ids.size(); ++next) {
        const ModelIndex candidate = ids.at(next);
        const SFCItemPtr x = engineItem(*model, candidate);
        if (liftedFollows(engineItem(*model, first), x)) {
            last = candidate;
            break;
        }
        if (liftedFollows(x, engineItem(*model, first))) {
            last = first;
            first = candidate;
            break;
        }
    }
    // No id was ordered against ids[0]: the second end names no item.
    if (next >= ids.size())
        return {first, modelIndex};
    // The remaining ids only widen the range: one before first becomes first, one after last
    // becomes last, and one between or unordered changes nothing.
    for (++next; next < ids.size(); ++next) {
        const ModelIndex d = ids.at(next);
        if (liftedFollows(engineItem(*model, d), engineItem(*model, first)))
            first = d;
        else if (liftedFollows(engineItem(*model, last), engineItem(*model, d)))
            last = d;
    }
    return {first, last};
}

bool InsertBranch::isPossible(const std::shared_ptr<Model>& model, const Ids& ids, int type) {
    if (!model || !isEditable(*model))
        return false;
    const Ids ends = selectionEnds(model, ids);
    // An empty selection is refused; a single id makes both ends the same item.
    if (ends.isEmpty() || ends.size() > 2)
        return false;
    const ModelItemPtr firstItem = model->item(ends.first());
    const ModelItemPtr lastItem = model->item(ends.last());
    if (!firstItem || !lastItem || firstItem->type() != type || lastItem->type() != type)
        return false;
    SFCItemPtr f = firstItem->sfcItem();
    SFCItemPtr l = lastItem->sfcItem();
    liftToSiblings(f, l);
    // If lifting replaced an end by an enclosing item, that item must be shown and of the same
    // type as well.
    const ModelItemPtr liftedFirst = model->registeredItem(f.get());
    const ModelItemPtr liftedLast = model->registeredItem(l.get());
    if (!liftedFirst || !liftedLast || liftedFirst->type() != type || liftedLast->type() != type)
        return false;
    if (!f->getParent() && !l->getParent())
        return true;
    const auto* parent = asBranching(f->getParent() ? f->getParent()->shared_from_this() : nullptr);
    // Otherwise the common parent must be a branching, and both ends' branch starts must give the
    // same branch index in it.
    return parent && parent->getBranchIndex(branchStartOf(f)) == parent->getBranchIndex(branchStartOf(l));
}

void InsertBranch::recordJumps() {
    // Keyed by the engine jump with owner_less, so an entry is still found while the jump is out
    // of the chart.
    for (const auto& entry : model()->items())
        if (entry.second->type() == JumpType) {
            const auto* jump = static_cast<lumgen::sfc::SFCJump*>(entry.second->sfcItem().get());
            jumpDestinations_[entry.second->sfcItem()] = jump->getJumpDestination();
        }
}

void InsertBranch::checkJumpDestination(const SFCItemPtr&) {}

void InsertBranch::doRedo() {
    {
        ChartLock lock(*model());
        redoChart();
    }
    refreshChart();
}

void InsertBranch::doUndo() {
    {
        ChartLock lock(*model());
        undoChart();
    }
    refreshChart();
}

void InsertBranch::redoChart() {
    // previous is the branching itself when first_ begins one of its branches.
    const SFCItemPtr previous = first_->getPrev();
    auto* existing = asBranching(previous);
    // Example: branches [T1 S1] and [T2 S2] with T1..S1 selected: previous is the branching that
    // holds T1 and S1 has no next, so the branching gets one more branch.
    if (existing && previous.get() == first_->getParent() && !last_->getNext()) {
        // The selection is one whole branch: the branching gets one more.
        wrapped_ = false;
        // First redo: right inserts at the selected branch's index plus one, left at its index,
        // which pushes the selected branch right. branchIndex_ keeps where the new branch ended
        // up, so later redos reuse it.
        if (!startItem_) {
            int index = existing->getBranchIndex(first_);
            startItem_ = createStartItem();
            if (side_ == 1)
                ++index;
            existing->insertBranch(startItem_, index);
            branchIndex_ = existing->getBranchIndex(startItem_);
        } else {
            existing->insertBranch(startItem_, branchIndex_);
        }
    } else {
        wrapped_ = true;
        // Runs before removeItems, since taking the run out is what moves jump destinations.
        recordJumps();
        const SFCItemPtr next = last_->getNext();
        // atStart: first_ is a branch's first item, so the new branching goes before what follows
        // the run instead of after the item before it.
        const bool atStart = previous && previous.get() == first_->getParent();
        Items run;
        // Walks back from last_ to first_, prepending, so run is in chart order.
        for (SFCItemPtr item = last_; item; item = item->getPrev()) {
            run.prepend(item);
            if (item == first_)
                break;
        }
        removeItems(run);
        SFCItemPtr branching;
        if (!startItem_) {
            branching = createBranching();
            if (atStart)
                next->insertBefore(branching);
            else
                previous->insertAfter(branching);
            // The selection becomes branch 0 with relinkSequence linking the run behind first_;
            // the start item then goes in at 1 for right, or at 0 for left, which moves the
            // selection to 1.
            asBranching(branching)->appendBranch(first_);
            relinkSequence(first_, run);
            startItem_ = createStartItem();
            asBranching(branching)->insertBranch(startItem_, side_ == 1 ? 1 : 0);
        } else {
            // Later redos: undo left the branching outside the chart holding only the new branch;
            // the selection goes in at 0 for right and 1 for left, giving the first redo's layout.
            branching = startItem_->getParent()->shared_from_this();
            if (atStart)
                next->insertBefore(branching);
            else
                previous->insertAfter(branching);
            asBranching(branching)->insertBranch(first_, side_ == 1 ? 0 : 1);
            relinkSequence(first_, run);
        }
        // Taking the run out made the jumps to its steps fall back to their root step; a jump keeps its
        // destination while that step is in the chart.
        const SFCItemPtr root = model()->sfcModel()->getRootItem();
        for (const auto& [jump, destination] : jumpDestinations_)
            if (destination && destination->hasPredecessor(root))
                std::static_pointer_cast<lumgen::sfc::SFCJump>(jump)->setJumpDestination(destination);
    }
    // Runs after destinations are given back, so the subclass judges each jump's final
    // destination.
    for (const auto& entry : jumpDestinations_)
        checkJumpDestination(entry.first);
}

void InsertBranch::undoChart() {
    // Reached through startItem_, which stays in the branching in both cases.
    const SFCItemPtr branching = startItem_->getParent()->shared_from_this();
    auto* complex = asBranching(branching);
    if (wrapped_) {
        const SFCItemPtr previous = branching->getPrev();
        const SFCItemPtr next = branching->getNext();
        // startedBranch: the branching began a branch of the branching before it, so the run goes
        // back before what follows it.
        const bool startedBranch = previous && branching->getParent() == previous.get();
        const Items run = removeSequence(first_);
        // The branching leaves the chart still holding the new branch, which the next redo picks
        // up through startItem_.
        model()->sfcModel()->removeItem(branching);
        if (startedBranch)
            next->insertBefore(first_);
        else
            previous->insertAfter(first_);
        relinkSequence(first_, run);
    } else {
        // Only a branch was added: taking it out leaves the branching as it was.
        complex->removeBranch(startItem_);
    }
    // Every noted jump gets the destination it had before the wrapping, including those the
    // subclass changed.
    for (const auto& [jump, destination] : jumpDestinations_)
        std::static_pointer_cast<lumgen::sfc::SFCJump>(jump)->setJumpDestination(destination);
}

// ---- the two kinds ----

InsertAlternativeBranch::InsertAlternativeBranch(Model* model, const Ids& ids, int side)
    : InsertBranch(model, ids, side, ids::InsertAlternativeBranch) {}

SFCItemPtr InsertAlternativeBranch::createStartItem() {
    return lumgen::sfc::SFCTransition::create(model()->sfcModel().get());
}

SFCItemPtr InsertAlternativeBranch::createBranching() {
    return lumgen::sfc::SFCAlternative::create(model()->sfcModel().get());
}

InsertParallelBranch::InsertParallelBranch(Model* model, const Ids& ids, int side, double)
    : InsertBranch(model, ids, side, ids::InsertParallelBranch) {}

SFCItemPtr InsertParallelBranch::createStartItem() {
    // defaultTimeSlice is read when the step is made, not the value given to the constructor.
    return lumgen::sfc::SFCSimple::create(model()->sfcModel().get(), defaultTimeSlice());
}

SFCItemPtr InsertParallelBranch::createBranching() {
    return lumgen::sfc::SFCParallel::create(model()->sfcModel().get());
}

bool InsertParallelBranch::isPossible(const std::shared_ptr<Model>& model, const Ids& ids) {
    if (!InsertBranch::isPossible(model, ids, StepType))
        return false;
    SFCItemPtr f = engineItem(*model, ids.first());
    SFCItemPtr l = engineItem(*model, ids.last());
    liftToSiblings(f, l);
    // No enclosing parallel: nothing more to check.
    const auto parallel = f->getSFCParentParallel(nullptr);
    if (!parallel)
        return true;
    bool jumpFollows = false;
    for (SFCItemPtr item = l; item && !jumpFollows; item = item->getNext())
        jumpFollows = dynamic_cast<lumgen::sfc::SFCJump*>(item.get()) != nullptr;
    if (!jumpFollows)
        return true;
    // Orders the pair so f comes first and the counts below cover the items before f and after l.
    if (!l->hasPredecessor(f))
        std::swap(f, l);
    // Example: parallel branch [S1 T1 S2 T2 J] with S1..S2 selected: S1's predecessor is the
    // parallel, so nothing is counted before, and T2 and J are not steps, so steps is 0 and the
    // insert is refused.
    int steps = 0;
    for (SFCItemPtr item = f->getPrev(); item && item != parallel; item = item->getPrev())
        steps += dynamic_cast<lumgen::sfc::SFCSimple*>(item.get()) ? 1 : 0;
    for (SFCItemPtr item = l->getNext(); item; item = item->getNext())
        steps += dynamic_cast<lumgen::sfc::SFCSimple*>(item.get()) ? 1 : 0;
    return steps >= 1;
}

void InsertParallelBranch::checkJumpDestination(const SFCItemPtr& jumpItem) {
    // The keys of jumpDestinations_ are jumps only, which the static_cast relies on.
    auto* jump = static_cast<lumgen::sfc::SFCJump*>(jumpItem.get());
    int jumpBranch = -1;
    const auto jumpParallel = jump->getSFCParentParallel(&jumpBranch);
    int destinationBranch = -1;
    const SFCItemPtr destination = jump->getJumpDestination();
    const auto destinationParallel = destination ? destination->getSFCParentParallel(&destinationBranch) : nullptr;
    // Jump and destination in the same parallel with the same branch index keep the destination.
    if (destinationParallel == jumpParallel && destinationBranch == jumpBranch)
        return;
    jump->setJumpDestination(jump->getRootStep());
}

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
