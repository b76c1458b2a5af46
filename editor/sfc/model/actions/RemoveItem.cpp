/*
 * Removes one selected chart item together with the items that must go with it (such as a step and
 * a neighbouring transition), or a whole branch. The constructor works out a plan once: target_
 * and partner_ with their order and the anchors undo reinserts them against, or, when a branching
 * loses a branch, branching_ with a branch index and items_. Redo and undo only replay that plan,
 * and a branching left with one branch is dissolved so its remaining branch takes its place. Every
 * jump destination is noted when the action is made; redo gives back those its engine moves
 * changed, and undo gives back all of them.
 */
#include <editor/sfc/model/actions/RemoveItem.h>

#include <editor/project/actions/CommandIds.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/actions/InsertActions.h>

#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCItem.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <QCoreApplication>

namespace wirebench {
namespace sfc {
namespace model {
namespace actions {

namespace ids = project::actions::ids;

using lumgen::sfc::SFCComplex;
using lumgen::sfc::SFCItem;

namespace {

// Tests by dynamic_cast, so a null item is never of any kind.
template <class Kind>
bool is(const SFCItemPtr& item) {
    return dynamic_cast<Kind*>(item.get()) != nullptr;
}
template <class Kind>
bool is(const SFCItem* item) {
    return dynamic_cast<const Kind*>(item) != nullptr;
}

bool isStep(const SFCItemPtr& item) { return is<lumgen::sfc::SFCSimple>(item); }
bool isJump(const SFCItemPtr& item) { return is<lumgen::sfc::SFCJump>(item); }

/// The items of branch `index` of the branching, in order.
Action::Items branchItems(const SFCComplex& branching, int index) {
    Action::Items items;
    for (SFCItemPtr item = branching.getStartItem(static_cast<unsigned>(index)); item; item = item->getNext())
        items.append(item);
    return items;
}

/// The number of steps walking back from the item before `item` to `stop` (not counted), and from the
/// item after it to the end of its sequence.
int stepsAround(const SFCItemPtr& item, const SFCItem* stop) {
    int steps = 0;
    // The one caller passes the item's parent, which getPrev reaches from a branch's first item.
    for (SFCItemPtr before = item->getPrev(); before && before.get() != stop; before = before->getPrev())
        steps += isStep(before) ? 1 : 0;
    for (SFCItemPtr after = item->getNext(); after; after = after->getNext())
        steps += isStep(after) ? 1 : 0;
    return steps;
}

// Null gives -1, so callers compare neighbour types without null checks.
int typeOf(const ModelItem* item) { return item ? item->type() : -1; }

/// Appends the ids of the steps from the item to the end of its sequence, nested branches included.
void collectSteps(const Model& model, SFCItemPtr item, Action::Ids& steps) {
    // Recurses into every branch of a nested branching; steps the chart model does not show are
    // left out.
    for (; item; item = item->getNext()) {
        if (isStep(item)) {
            if (const ModelItemPtr shown = model.registeredItem(item.get()))
                steps.append(shown->id());
        } else if (const SFCComplex* branching = asBranching(item)) {
            for (auto it = branching->getStartItemsBegin(); it != branching->getStartItemsEnd(); ++it)
                collectSteps(model, *it, steps);
        }
    }
}

} // namespace

RemoveItem::RemoveItem(Model* model, const Ids& ids, bool wholeBranch)
    : Action(model, ids::RemoveItem), wholeBranch_(wholeBranch) {
    setText(QCoreApplication::translate("wirebench::sfc::model::actions::RemoveItem", "Remove item."));
    // Noted before any redo, so undo can give every jump its destination back whatever moves the
    // redo made.
    for (const auto& entry : model->items())
        if (entry.second->type() == JumpType)
            jumpDestinations_[entry.second->sfcItem()] =
                static_cast<lumgen::sfc::SFCJump*>(entry.second->sfcItem().get())->getJumpDestination();
    SFCItemPtr t = engineItem(*model, ids.value(0));
    // No engine item: the plan stays empty.
    if (!t)
        return;
    if (wholeBranch) {
        // Walks back to the branch's first item, whose predecessor is the branching.
        while (t->getPrev() && t->getPrev().get() != t->getParent())
            t = t->getPrev();
        target_ = t;
        const SFCComplex* owner = asBranching(t->getPrev());
        if (!owner || !startsBranch(t))
            return; // the top-level sequence: the check refuses it
        branching_ = t->getPrev();
        anchorBefore_ = branching_->getPrev();
        branchingStartedBranch_ = startsBranch(branching_);
        // With two branches the branching is dissolved, so branchIndex_ and items_ name the branch
        // that stays; with three or more they name the branch that goes. Example: branch 0 of two
        // selected gives branchIndex_ 1 and items_ the items of branch 1.
        branchIndex_ = owner->getNumBranches() < 3 ? 1 - owner->getBranchIndex(t) : owner->getBranchIndex(t);
        items_ = branchItems(*owner, branchIndex_);
        return;
    }

    target_ = t;
    const SFCItemPtr previous = t->getPrev();
    const SFCItemPtr next = t->getNext();
    const SFCComplex* previousBranching = asBranching(previous);
    const bool inParallel = is<lumgen::sfc::SFCParallel>(t->getParent());
    if (isStep(t)) {
        // Step before an alternative branching: the transition before it goes too, and undo puts
        // both back before the branching.
        if (is<lumgen::sfc::SFCAlternative>(next)) {
            partner_ = previous;
            anchorAfter_ = next;
            partnerFirst_ = true;
        } else if (is<lumgen::sfc::SFCParallel>(previous)) {
            if (next) {
                partner_ = next;
                anchorAfter_ = next->getNext();
            } else if (previousBranching->getNumBranches() < 3) {
                dissolve(previous);
            } else {
                branching_ = previous;
                branchIndex_ = previousBranching->getBranchIndex(t);
            }
        } else if (next) {
            partner_ = next;
            anchorBefore_ = previous;
        } else {
            partner_ = previous;
            anchorBefore_ = previous ? previous->getPrev() : nullptr;
            partnerFirst_ = true;
        }
    } else if (isJump(t)) {
        // Jump in a parallel: the item before it goes as well, placed first.
        if (inParallel) {
            target_ = previous;
            partner_ = t;
            anchorBefore_ = previous->getPrev();
        } else {
            // Elsewhere only the jump goes: target_ and partner_ are the same item, which redo
            // removes and undo inserts once.
            partner_ = t;
            anchorBefore_ = previous;
        }
    } else if (is<lumgen::sfc::SFCTransition>(t)) {
        // A transition in a parallel that is followed by a jump takes the jump with it.
        if (inParallel && isJump(next)) {
            partner_ = next;
            anchorBefore_ = previous;
        } else if (isStep(previous) && !previous->getPrev()) {
            // Behind the initial step the step after the transition goes with it; where the chart ends with the
            // transition, it goes alone.
            target_ = next ? next : t;
            partner_ = t;
            anchorBefore_ = previous;
            partnerFirst_ = next != nullptr;
        } else if (isStep(previous) && is<lumgen::sfc::SFCParallel>(previous->getPrev())) {
            target_ = previous;
            partner_ = t;
            anchorAfter_ = next;
        } else if (isStep(previous)) {
            target_ = previous;
            partner_ = t;
            anchorBefore_ = previous->getPrev();
        } else if (previousBranching && t->getParent() == previous.get()) {
            if (next && !isJump(next)) {
                partner_ = next;
                anchorAfter_ = next->getNext();
            } else if (previousBranching->getNumBranches() < 3) {
                dissolve(previous);
            } else {
                partner_ = next;
                branching_ = previous;
                branchIndex_ = previousBranching->getBranchIndex(t);
            }
        } else if (previousBranching) {
            partner_ = next;
            anchorBefore_ = previous;
        }
    }
    // placeForUndo checks the plan against branch starts before any redo runs.
    placeForUndo();
}

void RemoveItem::placeForUndo() {
    // A branch plan is already complete; without a target there is nothing to place.
    if (branching_ || !target_)
        return;
    // The pair in chart order, or the target alone.
    const SFCItemPtr first = partner_ && partnerFirst_ ? partner_ : target_;
    const SFCItemPtr last = partner_ && !partnerFirst_ ? partner_ : target_;
    if (!startsBranch(first)) {
        // An item that none of the cases above places (a transition behind another one) goes back behind the
        // item before it.
        if (!anchorBefore_ && !anchorAfter_)
            anchorBefore_ = first->getPrev();
        return;
    }
    // An anchor right after the pair already puts them back at the branch's start.
    if (anchorAfter_ && anchorAfter_ == last->getNext())
        return;
    // The removed items begin a branch (in charts whose branches do not begin and end as the commands make them,
    // such as an alternative branch that ends with a step): undo puts them back in front of what follows them in
    // the branch, not behind the branching.
    if (const SFCItemPtr next = last->getNext()) {
        anchorBefore_.reset();
        anchorAfter_ = next;
        return;
    }
    // They are the whole branch: the branching loses it, or is dissolved when it has two.
    const SFCItemPtr owner = first->getPrev();
    const int branches = static_cast<int>(asBranching(owner)->getNumBranches());
    // Fewer than two branches leaves the plan as it is.
    if (branches < 2)
        return;
    // The pair is the whole branch, so the plan becomes a branch removal: target_ is the branch's
    // first item and partner_ its last when that differs.
    target_ = first;
    partner_ = last == first ? SFCItemPtr() : last;
    partnerFirst_ = false;
    anchorBefore_.reset();
    anchorAfter_.reset();
    if (branches == 2) {
        dissolve(owner);
    } else {
        branching_ = owner;
        branchIndex_ = asBranching(owner)->getBranchIndex(first);
    }
}

// Gives the two-branch layout of the whole-branch case: items_ is the staying branch (index 1
// minus the target's), and anchorBefore_ is what precedes the branching. target_ has to be set
// before the call.
void RemoveItem::dissolve(const SFCItemPtr& previous) {
    const SFCComplex* owner = asBranching(previous);
    branching_ = previous;
    anchorBefore_ = previous->getPrev();
    branchingStartedBranch_ = startsBranch(previous);
    branchIndex_ = 1 - owner->getBranchIndex(target_);
    items_ = branchItems(*owner, branchIndex_);
}

// ---- the check ----

bool RemoveItem::isPossible(const std::shared_ptr<Model>& model, const Ids& ids, bool wholeBranch) {
    if (!model || !isEditable(*model) || ids.size() != 1 || model->items().size() == 3)
        return false;
    const ModelItemPtr item = model->item(ids.first());
    if (!item)
        return false;
    const SFCItemPtr e = item->sfcItem();
    if (wholeBranch) {
        // Items of the top-level sequence have no parent and form no removable branch.
        if (!e->getParent())
            return false;
        return InsertJump::isPossible(model, ids) || isJump(lastOf(e));
    }
    switch (item->type()) {
    case StepType: {
        // s is the type of the first successor and p that of the first predecessor, or -1 for
        // none.
        const int s = typeOf(item->successorAt(0).get());
        const int p = typeOf(item->predecessorAt(0));
        // Refused: a step between a parallel opening or an alternative closing and an alternative
        // opening.
        if (s == AlternativeOpenType && (p == ParallelOpenType || p == AlternativeCloseType))
            return false;
        // Refused: a step that begins a parallel branch followed by a transition and a jump; the
        // second successorAt is reached only once s showed a transition.
        if (p == ParallelOpenType && s == TransitionType && typeOf(item->successorAt(0)->successorAt(0).get()) == JumpType)
            return false;
        bool result = true;
        // A step that is its branch's only item goes only where InsertJump would accept it.
        if (asBranching(e->getParent() ? e->getParent()->shared_from_this() : nullptr) && startsBranch(e) &&
            !e->getNext())
            result = InsertJump::isPossible(model, ids);
        if (result && is<lumgen::sfc::SFCParallel>(e->getParent())) {
            bool jumpFollows = false;
            for (SFCItemPtr x = e; x && !jumpFollows; x = x->getNext())
                jumpFollows = isJump(x);
            // In a parallel branch that goes on to a jump, at least one other step of the branch
            // must remain.
            if (jumpFollows && stepsAround(e, e->getParent()) == 0)
                return false;
        }
        return result;
    }
    case TransitionType: {
        const SFCItemPtr next = e->getNext();
        const SFCItemPtr previous = e->getPrev();
        // r refuses a transition right behind the initial step when a branching follows it.
        const bool r = !(typeOf(item->predecessorAt(0)) == InitialStepType && asBranching(next));
        if (e->getParent()) {
            // With no next the transition is its branch's only item and follows the InsertJump
            // check.
            if (startsBranch(e))
                return next ? r && !asBranching(next) : InsertJump::isPossible(model, ids);
            // Transition second in its branch.
            if (previous && previous->getPrev().get() == e->getParent())
                return r && !asBranching(next);
            // Deeper in a branch it must not end the branch right behind a branching.
            return r && !(asBranching(previous) && !next);
        }
        // Top level: refused between a branching and another branching or a jump.
        return r && !(asBranching(previous) && (asBranching(next) || isJump(next)));
    }
    case JumpType:
        // Only jumps inside a branch can go.
        return e->getParent() != nullptr;
    default:
        return false;
    }
}

bool RemoveItem::stepsToRemove(const std::shared_ptr<Model>& model, const Ids& ids, Ids& steps, bool wholeBranch) {
    // Accepts the same selections as isPossible; steps is appended to, not cleared.
    if (!isPossible(model, ids, wholeBranch))
        return false;
    SFCItemPtr e = engineItem(*model, ids.first());
    if (wholeBranch) {
        // The whole branch goes, whichever of its items is selected.
        while (e->getPrev() && e->getPrev().get() != e->getParent())
            e = e->getPrev();
        if (!asBranching(e->getPrev()))
            return false;
        // Compares counts, so a branch without shown steps gives false.
        const int before = steps.size();
        collectSteps(*model, e, steps);
        return steps.size() > before;
    }
    const auto idOf = [&](const SFCItemPtr& item) {
        const ModelItemPtr shown = model->registeredItem(item.get());
        // modelIndex for a step the chart model does not show.
        return shown ? shown->id() : modelIndex;
    };
    if (isStep(e)) {
        steps.append(idOf(e));
        return true;
    }
    if (!is<lumgen::sfc::SFCTransition>(e))
        return false;
    const SFCItemPtr previous = e->getPrev();
    const SFCItemPtr next = e->getNext();
    // A transition takes the step before it unless that step is the initial one, which has no
    // predecessor.
    if (isStep(previous) && previous->getPrev()) {
        steps.append(idOf(previous));
        return true;
    }
    // Behind the initial step the step after the transition goes; so it does behind a branching.
    if ((isStep(previous) || asBranching(previous)) && isStep(next)) {
        steps.append(idOf(next));
        return true;
    }
    // Any other transition takes no step.
    return false;
}

bool RemoveItem::sequenceContains(const SFCItemPtr& start, const SFCItemPtr& x) {
    if (!start || !x)
        return false;
    // Depth-first over the sequence and every branch of its branchings.
    for (SFCItemPtr item = start; item; item = item->getNext()) {
        if (item == x)
            return true;
        if (const SFCComplex* branching = asBranching(item))
            for (auto it = branching->getStartItemsBegin(); it != branching->getStartItemsEnd(); ++it)
                if (sequenceContains(*it, x))
                    return true;
    }
    return false;
}

// ---- redo ----

void RemoveItem::doRedo() {
    {
        ChartLock lock(*model());
        if (branchCase())
            redoBranchCase();
        else
            redoSingleItems();
    }
    refreshChart();
}

void RemoveItem::redoBranchCase() {
    auto* owner = asBranching(branching_);
    // More than two branches: the branch, or the target and partner, leave and the branching
    // stays.
    if (owner->getNumBranches() > 2) {
        if (wholeBranch_) {
            removeItems(items_);
        } else {
            model()->sfcModel()->removeItem(target_);
            if (partner_ && partner_ != target_)
                model()->sfcModel()->removeItem(partner_);
        }
        return;
    }
    // Dissolve: the branch that goes passes through the engine's remove and insert operations (its
    // jumps' destinations fall back), the branch that stays takes the branching's place.
    const int goes = 1 - branchIndex_;
    Items restore;
    // Jumps whose noted destination is outside the going branch get it back at the end; the others
    // keep what the engine's moves gave them.
    for (const auto& [jump, destination] : jumpDestinations_)
        if (!sequenceContains(owner->getStartItem(static_cast<unsigned>(goes)), destination))
            restore.append(jump);
    const Items gone = removeSequence(owner->getStartItem(static_cast<unsigned>(goes)));
    // The going branch goes straight back into the branching at its old index, so the branching
    // leaves the chart holding it and undo finds it as branch 0.
    owner->insertBranch(gone.first(), goes);
    relinkSequence(gone.first(), gone);
    // The staying branch leaves the branching, the branching leaves the chart, and the staying
    // items take its place before what followed it or behind anchorBefore_.
    removeItems(items_);
    const SFCItemPtr next = branching_->getNext();
    model()->sfcModel()->removeItem(branching_);
    if (next)
        next->insertBefore(items_.first());
    else
        anchorBefore_->insertAfter(items_.first());
    relinkSequence(items_.first(), items_);
    restoreJumps(restore);
}

void RemoveItem::redoSingleItems() {
    // A target equal to the partner (a lone jump) is removed once, below.
    if (target_ != partner_)
        model()->sfcModel()->removeItem(target_);
    if (!partner_)
        return;
    // A branch left with nothing but a nested branching besides the partner gives its branches to the
    // enclosing branching.
    SFCItemPtr nested;
    SFCItemPtr enclosing;
    SFCItemPtr branchStart;
    // Merge case: the partner begins a branch with only anchorAfter_ behind it, or the partner
    // ends its sequence and anchorBefore_ begins a branch.
    if (const SFCItemPtr next = partner_->getNext()) {
        if (!next->getNext() && startsBranch(partner_)) {
            nested = anchorAfter_;
            enclosing = partner_->getPrev();
            branchStart = partner_;
        }
    } else if (startsBranch(anchorBefore_)) {
        nested = anchorBefore_;
        enclosing = anchorBefore_->getPrev();
        branchStart = anchorBefore_;
    }
    SFCComplex* inner = asBranching(nested);
    SFCComplex* outer = asBranching(enclosing);
    // Each branch of the nested branching moves into the enclosing one from the branch's index on,
    // in order; mergedBranches_ keeps them for undo and the nested branching leaves the chart
    // empty.
    if (inner && outer) {
        int index = outer->getBranchIndex(branchStart);
        model()->sfcModel()->removeItem(nested);
        mergedBranches_.clear();
        while (inner->getNumBranches() > 0) {
            const SFCItemPtr start = inner->getStartItem(0);
            const Items branch = removeSequence(start);
            outer->insertBranch(start, index++);
            relinkSequence(start, branch);
            mergedBranches_.append(branch);
        }
    }
    model()->sfcModel()->removeItem(partner_);
}

// ---- undo ----

void RemoveItem::doUndo() {
    {
        ChartLock lock(*model());
        if (branchCase())
            undoBranchCase();
        else
            undoSingleItems();
        // After either replay, every jump noted at construction gets its destination back.
        Items all;
        for (const auto& entry : jumpDestinations_)
            all.append(entry.first);
        restoreJumps(all);
    }
    refreshChart();
}

void RemoveItem::undoBranchCase() {
    auto* owner = asBranching(branching_);
    // Fewer than two branches means redo dissolved the branching, which now holds only the going
    // branch.
    if (owner->getNumBranches() < 2) {
        // When the branching began a branch of anchorBefore_, it goes back before the item that
        // follows the staying run; otherwise behind anchorBefore_.
        const SFCItemPtr next =
            asBranching(anchorBefore_) && branchingStartedBranch_ ? items_.last()->getNext() : nullptr;
        removeItems(items_);
        const Items back = removeSequence(owner->getStartItem(0));
        if (next)
            next->insertBefore(branching_);
        else
            anchorBefore_->insertAfter(branching_);
        // The branches return in their old order: branchIndex_ 0 means the staying branch was
        // branch 0.
        owner->appendBranch(branchIndex_ == 0 ? items_.first() : back.first());
        owner->appendBranch(branchIndex_ == 0 ? back.first() : items_.first());
        relinkSequence(items_.first(), items_);
        relinkSequence(back.first(), back);
    } else {
        // The removed branch, or the target, goes back at its old index, with the rest of the
        // branch or the partner relinked behind target_.
        owner->insertBranch(target_, branchIndex_);
        if (wholeBranch_)
            relinkSequence(target_, items_);
        else if (partner_ && partner_ != target_)
            target_->insertAfter(partner_);
    }
    // Transitions that begin a branch are refreshed once the branching has changed.
    for (auto it = owner->getStartItemsBegin(); it != owner->getStartItemsEnd(); ++it)
        if (auto* transition = dynamic_cast<lumgen::sfc::SFCTransition*>(it->get()))
            transition->refresh();
}

void RemoveItem::undoSingleItems() {
    // Only a nested branching that the redo merged away stands outside the chart.
    SFCItemPtr merged;
    // A branching with no predecessor is outside the chart, which marks the nested branching a
    // redo merged away.
    if (anchorBefore_ && !anchorBefore_->getPrev() && asBranching(anchorBefore_))
        merged = anchorBefore_;
    else if (anchorAfter_ && !anchorAfter_->getPrev() && asBranching(anchorAfter_))
        merged = anchorAfter_;
    // Undoes a merge: target_ goes back before the first merged branch's first item, the nested
    // branching beside it, and each merged branch moves back into the nested branching in order.
    if (partner_ && merged && !mergedBranches_.isEmpty()) {
        mergedBranches_.first().first()->insertBefore(target_);
        if (anchorBefore_)
            target_->insertBefore(anchorBefore_);
        else
            target_->insertAfter(anchorAfter_);
        for (const Items& branch : mergedBranches_) {
            removeItems(branch);
            asBranching(merged)->appendBranch(branch.first());
            relinkSequence(branch.first(), branch);
        }
    } else if (anchorBefore_) {
        anchorBefore_->insertAfter(target_);
    } else if (anchorAfter_) {
        anchorAfter_->insertBefore(target_);
    }
    // partnerFirst_ puts the partner before the target, otherwise after it.
    if (partner_ && partner_ != target_) {
        if (partnerFirst_)
            target_->insertBefore(partner_);
        else
            target_->insertAfter(partner_);
    }
}

// Jumps without a noted destination are left as they are.
void RemoveItem::restoreJumps(const Items& jumps) {
    for (const SFCItemPtr& jump : jumps) {
        const auto found = jumpDestinations_.find(jump);
        if (found != jumpDestinations_.end())
            static_cast<lumgen::sfc::SFCJump*>(jump.get())->setJumpDestination(found->second);
    }
}

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
