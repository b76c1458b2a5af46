// The chart model's graph upkeep: building the graph from the engine chart and following every
// structural change that the engine announces (items inserted after or before an item, branches added
// or removed, items removed), with the merging of bars.
//
// The graph has one canonical form, the one the build gives, so that a model that followed any edits
// equals one built afresh from the same engine chart:
// - chain: the exit of an element has the entry of the next element of its sequence as first successor
//   (a step, transition or jump is its own entry and exit; a branching's entry is its open bar, its
//   exit its close bar);
// - the open bar of a branching that is the first element of a branch of a branching of its own kind
//   is dissolved into that branching's open bar (merged open bars);
// - a branching that is the last element of a branch, but not its first, has no close bar of its own:
//   its branches end at the close bar that ends the enclosing branch (shared close bars), whatever the
//   kinds; every other branching has its own close bar.

#include <editor/sfc/model/BranchItems.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/StepItems.h>

#include <engine/sfc/SFCItem.h>
#include <engine/sfc/SFCSimple.h>

#include <lumutil/Log.h>

#include <set>
#include <typeinfo>

namespace wirebench {
namespace sfc {
namespace model {

using lumgen::sfc::SFCComplex;
using lumgen::sfc::SFCItem;
using lumutil::Log;

namespace {

/// The engine item as the log names it: a step by its name, anything else by its kind.
std::string describe(const SFCItem* item) {
    if (!item)
        return "no item";
    if (auto* step = dynamic_cast<const lumgen::sfc::SFCSimple*>(item))
        return "step \"" + step->getName().toStdString() + "\"";
    return dynamic_cast<const SFCComplex*>(item) ? "branching" : "chart item";
}

/// Whether the engine item is the first element of a branch.
bool startsBranch(const SFCItem& item) {
    const SFCItem* parent = parentInChart(item);
    return parent && item.getPrev().get() == parent;
}

/// Whether the engine item is a branching with branches.
bool hasBranches(const SFCItem* item) {
    const auto* branching = dynamic_cast<const SFCComplex*>(item);
    return branching && branching->getNumBranches() > 0;
}

/// The first successor of the open bar whose engine item lies inside the engine item; -1 when none
/// does.
int firstSuccessorInside(const OpenItem& open, const SFCItem* item) {
    for (int i = 0; i < open.successors().size(); ++i)
        if (liesInside(*open.successors().at(i)->sfcItem(), item))
            return i;
    return -1;
}

} // namespace

// ---- build ----

void Model::buildSequence(const SFCItemPtr& engineItem, ModelItemPtr item) {
    SFCItemPtr current = engineItem;
    while (current && item) {
        if (dynamic_cast<SFCComplex*>(current.get())) {
            // The initial step stands for a branching as the chart's first item without its branches
            // (the root's change logged that).
            if (item->isOpen())
                buildBranches(current, item);
        }
        current = current->getNext();
        if (current)
            item = item->insertAfter(current);
    }
}

void Model::linkEmpty(OpenItem* open) {
    const SFCItem* branching = open->sfcItem().get();
    if (hasBranches(branching) || !open->successors().isEmpty())
        return;
    // A branching without branches has a close bar of its own right below its open bar, so that the
    // chart goes on below it.
    ModelItemPtr own = unshareClose(open);
    if (!own && open->closeFor(branching))
        own = open->closeFor(branching)->ptr();
    if (!own)
        return;
    open->appendSuccessor(own);
    own->insertPredecessor(0, open);
}

void Model::unlinkEmpty(OpenItem* open) {
    CloseItem* own = open->closeFor(open->sfcItem().get());
    if (!own || open->successors().size() != 1 || open->firstSuccessor().get() != own)
        return;
    const ModelItemPtr keep = own->ptr();
    open->removeSuccessor(own);
    own->removePredecessor(open);
}

void Model::buildBranches(const SFCItemPtr& engineItem, const ModelItemPtr& item) {
    auto* branching = dynamic_cast<SFCComplex*>(engineItem.get());
    OpenItem* open = item ? item->asOpen() : nullptr;
    // Built already: it has branches, or it was merged into an enclosing bar (and lost its links).
    if (!branching || !open || !open->successors().isEmpty() || open->predecessors().isEmpty())
        return;
    if (branching->getNumBranches() == 0) {
        linkEmpty(open);
        return;
    }
    const std::vector<SFCItemPtr> starts(branching->getStartItemsBegin(), branching->getStartItemsEnd());
    for (const SFCItemPtr& start : starts) {
        const ModelItemPtr branch = open->addBranch(start, -1, false);
        if (!branch)
            continue;
        buildSequence(start, branch);
        mergeOpen(branch.get(), false);
    }
}

// ---- insertions ----

void Model::enterBranching(const ModelItemPtr& item) {
    OpenItem* open = item->asOpen();
    if (!open || !open->predecessors().isEmpty())
        return;
    // A branching that enters the chart may have been shown before and keep the links it had then, inside and
    // to its branches; the engine may have changed it since. Its items start afresh, so that its branches are
    // built from the engine as they are now (buildBranches), with the same items and close bars as before.
    std::vector<SFCItemPtr> inside{open->sfcItem()};
    for (std::size_t i = 0; i < inside.size(); ++i)
        if (const auto* branching = dynamic_cast<const SFCComplex*>(inside[i].get()))
            for (auto it = branching->getStartItemsBegin(); it != branching->getStartItemsEnd(); ++it)
                for (SFCItemPtr current = *it; current; current = current->getNext())
                    inside.push_back(current);
    for (const SFCItemPtr& engine : inside) {
        const ModelItemPtr kept = registeredItem(engine.get());
        if (kept)
            kept->clearLinks();
        const auto close = ownCloses_.find(engine);
        if (close != ownCloses_.end())
            close->second->clearLinks();
    }
    for (const SFCItemPtr& engine : inside) {
        const ModelItemPtr kept = registeredItem(engine.get());
        const auto close = ownCloses_.find(engine);
        if (kept && kept->asOpen() && close != ownCloses_.end())
            pair(kept->asOpen(), close->second);
    }
}

ModelItemPtr ModelItem::insertAfter(const SFCItemPtr& inserted) {
    Model* m = model_;
    const ModelItemPtr self = ptr();
    ModelItemPtr before = self;
    if (OpenItem* open = asOpen()) {
        m->unmergeOpen(this);
        CloseItem* close = open->closeItem();
        if (!close) {
            Log::singleton() << Log::Error << "The " << describe(inserted.get())
                             << " inserted after a branching cannot be shown: the branching has no close bar!" << '\n';
            const ModelItemPtr item = m->itemFor(inserted);
            m->hide(item.get());
            return item;
        }
        before = m->unshareClose(open);
        if (!before)
            before = close->ptr();
    }
    const ModelItemPtr after = before->firstSuccessor();
    const ModelItemPtr item = m->itemFor(inserted);
    if (!item) {
        Log::singleton() << Log::Error << "A chart item of an unknown kind cannot be shown!" << '\n';
        return item;
    }
    // An item made while this notification was being delivered hears it too; it finds it done.
    if (after == item)
        return item;
    m->enterBranching(item);
    m->addItem(item);
    if (OpenItem* open = item->asOpen()) {
        const ModelItemPtr ownClose = open->closeItem() ? open->closeItem()->ptr() : ModelItemPtr();
        if (ownClose)
            m->addItem(ownClose);
        if (after) {
            before->replaceSuccessor(after.get(), item);
            item->insertPredecessor(0, before.get());
            after->removePredecessor(before.get());
            if (after->isClose() && ownClose && hasBranches(inserted.get())) {
                // The last element of a branch: the branching ends at the close bar of the branch.
                open->splitClose(ownClose->asClose(), after->asClose());
                m->removeItem(ownClose.get());
            } else if (ownClose) {
                if (after->isClose())
                    after->addPredecessor(ownClose.get());
                else
                    after->insertPredecessor(after->predecessors().size(), ownClose.get());
                ownClose->appendSuccessor(after);
            }
        } else {
            before->insertSuccessor(0, item);
            item->insertPredecessor(0, before.get());
        }
    } else {
        if (after) {
            after->replacePredecessor(before.get(), item.get());
            item->insertSuccessor(0, after);
            before->replaceSuccessor(after.get(), item);
        } else {
            before->insertSuccessor(0, item);
        }
        item->insertPredecessor(0, before.get());
    }
    m->buildBranches(inserted, item);
    m->mergeOpen(item.get(), true);
    m->mergeOpen(this, true);
    return item;
}

ModelItemPtr ModelItem::insertBefore(const SFCItemPtr& inserted) {
    Model* m = model_;
    const ModelItemPtr self = ptr();
    m->unmergeOpen(this);
    ModelItem* predecessor = firstPredecessor();
    const ModelItemPtr item = m->itemFor(inserted);
    if (!item) {
        Log::singleton() << Log::Error << "A chart item of an unknown kind cannot be shown!" << '\n';
        return item;
    }
    m->enterBranching(item);
    ModelItemPtr end = item;
    if (OpenItem* open = item->asOpen()) {
        CloseItem* ownClose = open->closeFor(inserted.get());
        if (!ownClose) {
            Log::singleton() << Log::Error << "The branching inserted before the " << describe(sfcItem_.get())
                             << " cannot be shown: it has no close bar!" << '\n';
            m->hide(item.get());
            return item;
        }
        end = ownClose->ptr();
    }
    if (predecessor == end.get())
        return item;
    if (!predecessor) {
        if (item == m->initialItem() && type_ == InitialStepType) {
            // The chart's root item got an item in front of it: the new initial step leads to it.
            m->demoteFormerRoot(this, item);
        } else {
            Log::singleton() << Log::Error << "The " << describe(inserted.get()) << " inserted before the "
                             << describe(sfcItem_.get()) << " cannot be shown: that item has no predecessor!" << '\n';
            m->hide(item.get());
        }
        return item;
    }
    const ModelItemPtr keep = predecessor->ptr();
    m->addItem(item);
    m->addItem(end);
    replacePredecessor(predecessor, end.get());
    item->insertPredecessor(0, predecessor);
    end->insertSuccessor(0, self);
    predecessor->replaceSuccessor(this, item);
    m->buildBranches(inserted, item);
    m->mergeOpen(item.get(), true);
    m->mergeOpen(predecessor, true);
    // A branching that no longer begins its branch and ends it shares the branch's close bar.
    if (OpenItem* open = asOpen())
        m->mergeClose(open->closeFor(sfcItem_.get()));
    return item;
}

// ---- branches ----

ModelItemPtr OpenItem::addBranch(const SFCItemPtr& start, int index, bool merge) {
    Model* m = model();
    const ModelItemPtr self = ptr();
    const ModelItemPtr branch = m->itemFor(start);
    if (!branch) {
        Log::singleton() << Log::Error << "A chart item of an unknown kind cannot be shown!" << '\n';
        return branch;
    }
    m->enterBranching(branch);
    m->addItem(branch);
    m->unmergeOpen(this);
    m->unlinkEmpty(this);
    auto* branching = dynamic_cast<SFCComplex*>(sfcItem().get());
    for (int i = 0; branching && i < index; ++i)
        m->unmergeOpen(m->registeredItem(branching->getStartItem(static_cast<unsigned>(i)).get()).get());
    CloseItem* close = closeFor(sfcItem().get());
    if (!close)
        close = closeItem();
    if (!close) {
        Log::singleton() << Log::Error << "The branch of the " << describe(start.get())
                         << " cannot be shown: its branching has no close bar!" << '\n';
        m->hide(branch.get());
        return branch;
    }
    const ModelItemPtr closePtr = close->ptr();
    ModelItemPtr end = branch;
    if (OpenItem* open = branch->asOpen()) {
        CloseItem* ownClose = open->closeItem();
        if (ownClose) {
            end = ownClose->ptr();
            m->addItem(end);
        }
    }
    if (index < 0)
        appendSuccessor(branch);
    else
        insertSuccessor(index, branch);
    branch->insertPredecessor(0, this);
    end->insertSuccessor(0, closePtr);
    close->addPredecessor(end.get());
    m->buildBranches(start, branch);
    // A branching that had no branches and ends its branch shares the branch's close bar now.
    m->mergeClose(closeFor(sfcItem().get()));
    if (merge) {
        for (int i = 0; branching && i < index; ++i)
            m->mergeOpen(m->registeredItem(branching->getStartItem(static_cast<unsigned>(i)).get()).get(), true);
        m->mergeOpen(branch.get(), true);
        m->mergeOpen(this, true);
    }
    return branch;
}

void OpenItem::removeBranch(const SFCItemPtr& start) {
    Model* m = model();
    const ModelItemPtr self = ptr();
    const ModelItemPtr branch = m->registeredItem(start.get());
    if (!branch) {
        Log::singleton() << Log::Error << "The removed branch of the " << describe(start.get())
                         << " was never shown!" << '\n';
        return;
    }
    m->unmergeOpen(this);
    // A branching that was merged into this bar takes its branches back first; the engine has taken it
    // out of this branching already.
    m->unmergeOpen(branch.get(), this);
    ModelItemPtr end = branch;
    if (OpenItem* open = branch->asOpen())
        if (CloseItem* ownClose = open->closeItem())
            end = ownClose->ptr();
    CloseItem* close = closeItem();
    if (ModelItem* predecessor = branch->firstPredecessor()) {
        predecessor->removeSuccessor(branch.get());
        branch->removePredecessor(predecessor);
    } else {
        Log::singleton() << Log::Error << "The removed branch of the " << describe(start.get())
                         << " was not linked to its branching!" << '\n';
    }
    if (close && end.get() == close) {
        // The branch was one branching that shared this bar: it gets a close bar of its own again.
        const ModelItemPtr ownClose = m->ownClose(start);
        branch->asOpen()->splitClose(close, ownClose->asClose());
        end = ownClose;
    } else if (const ModelItemPtr after = end->firstSuccessor()) {
        end->removeSuccessor(after.get());
        after->removePredecessor(end.get());
    }
    // The branch's only item has left the chart.
    m->hide(branch.get());
    m->removeItem(end.get());
    m->linkEmpty(this);
    m->mergeOpen(this, true);
}

void OpenItem::splitClose(CloseItem* oldClose, CloseItem* newClose) {
    const ModelItemPtr keepOld = oldClose->ptr();
    const ModelItemPtr keepNew = newClose->ptr();
    const lumgen::sfc::SFCItem* branching = sfcItem().get();
    const QList<OpenItem*> opens = oldClose->opens();
    for (OpenItem* open : opens) {
        if (!liesInside(*open->sfcItem(), branching) || !open->closes().contains(keepOld))
            continue;
        oldClose->removeOpen(open);
        open->removeClose(oldClose);
        newClose->appendOpen(open);
        open->addClose(keepNew);
    }
    const QList<ModelItem*> predecessors = oldClose->predecessors();
    for (ModelItem* predecessor : predecessors) {
        if (!liesInside(*predecessor->sfcItem(), branching))
            continue;
        oldClose->removePredecessor(predecessor);
        newClose->insertPredecessor(newClose->predecessors().size(), predecessor);
        predecessor->replaceSuccessor(oldClose, keepNew);
    }
}

ModelItemPtr Model::unshareClose(OpenItem* open) {
    CloseItem* close = open->closeItem();
    if (!close || close->opens().size() < 2)
        return nullptr;
    bool shared = false;
    for (const OpenItem* other : close->opens())
        if (other != open && !liesInside(*other->sfcItem(), open->sfcItem().get()))
            shared = true;
    if (!shared)
        return nullptr;
    const ModelItemPtr keep = close->ptr();
    const ModelItemPtr own = open->createClose(open->sfcItem());
    open->splitClose(close, own->asClose());
    close->addPredecessor(own.get());
    own->insertSuccessor(0, keep);
    return own;
}

// ---- removals ----

void Model::itemRemoved(const SFCItemPtr& removed) {
    const ModelItemPtr item = registeredItem(removed.get());
    if (!item) {
        Log::singleton() << Log::Error << "The removed " << describe(removed.get()) << " was never shown!" << '\n';
        return;
    }
    unmergeOpen(item.get());
    QList<ModelItemPtr> branches;
    if (auto* branching = dynamic_cast<SFCComplex*>(removed.get()))
        for (auto it = branching->getStartItemsBegin(); it != branching->getStartItemsEnd(); ++it)
            if (const ModelItemPtr branch = registeredItem(it->get())) {
                branches.append(branch);
                unmergeOpen(branch.get());
            }
    ModelItem* predecessor = item->firstPredecessor();
    if (!predecessor) {
        removeDetached(item.get());
        return;
    }
    const ModelItemPtr keepPredecessor = predecessor->ptr();
    const ModelItemPtr following = item->firstSuccessor();
    item->removePredecessor(predecessor);

    if (OpenItem* open = item->asOpen()) {
        CloseItem* close = open->closeFor(removed.get());
        if (!close)
            close = open->closeItem();
        if (!close) {
            Log::singleton() << Log::Error << "The removed branching had no close bar!" << '\n';
            predecessor->removeSuccessor(item.get());
        } else if (close->opens().size() >= 2 && close->sfcItem() != removed) {
            // It ended its branch: the item before it now leads straight to the branch's close bar,
            // and the removed branching keeps a close bar of its own.
            const ModelItemPtr keepClose = close->ptr();
            const ModelItemPtr ownClose = this->ownClose(removed);
            open->splitClose(close, ownClose->asClose());
            close->addPredecessor(predecessor);
            predecessor->replaceSuccessor(item.get(), keepClose);
            removeItem(ownClose.get());
            mergeClose(predecessor);
        } else {
            const ModelItemPtr keepClose = close->ptr();
            if (const ModelItemPtr after = close->firstSuccessor()) {
                predecessor->replaceSuccessor(item.get(), after);
                after->replacePredecessor(close, predecessor);
                close->removeSuccessor(after.get());
                if (predecessor->isOpen() && after->isOpen())
                    joinBranchStart(predecessor, after.get());
                mergeClose(predecessor);
            } else {
                // The branching ended the chart.
                predecessor->removeSuccessor(item.get());
            }
            removeItem(close);
        }
        hideBranches(*removed);
    } else if (following) {
        predecessor->replaceSuccessor(item.get(), following);
        following->replacePredecessor(item.get(), predecessor);
        item->removeSuccessor(following.get());
        if (predecessor->isClose() && following->isClose())
            mergeClose(predecessor);
        else if (predecessor->isOpen() && following->isOpen())
            joinBranchStart(predecessor, following.get());
    } else {
        predecessor->removeSuccessor(item.get());
    }
    mergeOpen(predecessor, true);
    for (const ModelItemPtr& branch : branches)
        mergeOpen(branch.get(), true);
    removeItem(item.get());
}

void Model::joinBranchStart(ModelItem* open, ModelItem* start) {
    // The branching now begins its branch: it keeps a close bar of its own, and its open bar joins a bar
    // of its kind (unless a command is removing a run of items).
    unshareClose(start->asOpen());
    if (!removingItems_ && open->type() == start->type())
        mergeOpen(start, true);
}

void Model::removeDetached(ModelItem* item) {
    if (item->type() != InitialStepType)
        Log::singleton() << Log::Error << "The removed " << describe(item->sfcItem().get())
                         << " had no predecessor!" << '\n';
    const ModelItemPtr keep = item->ptr();
    const QList<ModelItemPtr> successors = item->successors();
    for (const ModelItemPtr& successor : successors) {
        successor->removePredecessor(item);
        item->removeSuccessor(successor.get());
    }
    hide(item);
}

void Model::hide(ModelItem* item) {
    if (!item)
        return;
    removeItem(item);
    if (OpenItem* open = item->asOpen()) {
        // Its own close bar, and those of branchings merged into it.
        const QList<ModelItemPtr> closes = open->closes();
        for (const ModelItemPtr& close : closes)
            if (liesInside(*close->sfcItem(), item->sfcItem().get()))
                removeItem(close.get());
        hideBranches(*item->sfcItem());
    }
}

void Model::hideBranches(const SFCItem& branching) {
    const auto* complex = dynamic_cast<const SFCComplex*>(&branching);
    if (!complex)
        return;
    for (auto it = complex->getStartItemsBegin(); it != complex->getStartItemsEnd(); ++it)
        for (SFCItemPtr current = *it; current; current = current->getNext())
            hide(registeredItem(current.get()).get());
}

// ---- merged bars ----

void Model::mergeOpen(ModelItem* item, bool repeat) {
    OpenItem* merged = item ? item->asOpen() : nullptr;
    if (!merged || merged->predecessors().isEmpty())
        return;
    OpenItem* into = merged->firstPredecessor()->asOpen();
    if (!into || into->type() != merged->type())
        return;
    const ModelItemPtr keepMerged = merged->ptr();
    const ModelItemPtr keepInto = into->ptr();
    int i = into->indexOfSuccessor(merged);
    while (const ModelItemPtr successor = merged->firstSuccessor()) {
        merged->removeSuccessor(successor.get());
        if (i < 0) {
            into->appendSuccessor(successor);
        } else {
            into->insertSuccessor(i, successor);
            ++i;
        }
        successor->replacePredecessor(merged, into);
    }
    const QList<ModelItemPtr> closes = merged->closes();
    for (const ModelItemPtr& close : closes) {
        unpair(merged, close->asClose());
        pair(into, close);
    }
    removeItem(merged);
    merged->removePredecessor(into);
    into->removeSuccessor(merged);
    if (repeat)
        mergeOpen(into, true);
}

void Model::mergeClose(ModelItem* item) {
    CloseItem* close = item ? item->asClose() : nullptr;
    if (!close)
        return;
    const ModelItemPtr next = close->firstSuccessor();
    CloseItem* into = next ? next->asClose() : nullptr;
    // A branching that begins its branch keeps its own close bar (see the file's comment).
    if (!into || startsBranch(*close->sfcItem()) || !hasBranches(close->sfcItem().get()))
        return;
    const ModelItemPtr keep = close->ptr();
    int position = into->predecessors().indexOf(close);
    if (position < 0)
        position = into->predecessors().size();
    const QList<OpenItem*> opens = close->opens();
    for (OpenItem* open : opens) {
        unpair(open, close);
        pair(open, next);
    }
    removeItem(close);
    into->removePredecessor(close);
    close->removeSuccessor(into);
    while (ModelItem* predecessor = close->firstPredecessor()) {
        close->removePredecessor(predecessor);
        into->insertPredecessor(position++, predecessor);
        predecessor->replaceSuccessor(close, next);
    }
    mergeClose(into);
}

void Model::unmergeOpen(ModelItem* item, OpenItem* parentOpen) {
    OpenItem* merged = item ? item->asOpen() : nullptr;
    if (!merged || !merged->successors().isEmpty() || !merged->predecessors().isEmpty())
        return;
    const SFCItem* branching = merged->sfcItem().get();
    const SFCItemPtr parent = parentOf(*branching);
    const ModelItemPtr intoPtr = parentOpen ? parentOpen->ptr() : parent ? registeredItem(parent.get()) : ModelItemPtr();
    OpenItem* into = intoPtr ? intoPtr->asOpen() : nullptr;
    if (!into || into->type() != merged->type())
        return;
    if (into->successors().isEmpty())
        unmergeOpen(into);
    const ModelItemPtr keep = merged->ptr();

    // Where the bar goes among the successors: where its branches stand, else after the branches
    // before its own.
    int position = firstSuccessorInside(*into, branching);
    const auto* outer = dynamic_cast<const SFCComplex*>(parent.get());
    if (position < 0 && outer) {
        const int b = outer->getBranchIndex(branching->shared_from_this());
        if (b == 0) {
            position = 0;
        } else {
            position = -1;
            if (b >= 0 && b + 1 < static_cast<int>(outer->getNumBranches()))
                position = firstSuccessorInside(*into, outer->getStartItem(static_cast<unsigned>(b + 1)).get());
        }
    }

    QList<ModelItemPtr> closes;
    for (const ModelItemPtr& close : into->closes())
        if (liesInside(*close->sfcItem(), branching))
            closes.append(close);
    if (closes.isEmpty())
        return;
    addItem(keep);
    for (const ModelItemPtr& close : closes)
        close->asClose()->reassignOpen(into, merged);
    for (int i = 0; i < into->successors().size();) {
        const ModelItemPtr successor = into->successors().at(i);
        if (!liesInside(*successor->sfcItem(), branching)) {
            ++i;
            continue;
        }
        into->removeSuccessor(successor.get());
        merged->appendSuccessor(successor);
        successor->replacePredecessor(into, merged);
    }
    if (position < 0)
        into->appendSuccessor(keep);
    else
        into->insertSuccessor(position, keep);
    merged->insertPredecessor(merged->predecessors().size(), into);
}

// ---- the chart's root item ----

void Model::rootItemChanged(const SFCItemPtr& root) {
    if (!root) {
        initialItem_.reset();
        return;
    }
    if (initialItem_ && initialItem_->sfcItem() == root)
        return;
    if (dynamic_cast<const SFCComplex*>(root.get()))
        Log::singleton() << Log::Error << "The branches of the chart's first item cannot be shown: a chart "
                         << "begins with a step, not with a branching!" << '\n';
    const ModelItemPtr initial = StepItem::createInitial(this, root);
    const ModelItemPtr former = registeredItem(root.get());
    registerItem(root, initial);
    initialItem_ = initial;
    if (!former)
        return;
    // The successor of a removed root item is the root now: its item gives way to the initial step.
    if (OpenItem* open = former->asOpen()) {
        // A branching: the initial step stands for it without its branches and leads to what follows it.
        CloseItem* close = open->closeFor(root.get());
        if (const ModelItemPtr after = close ? close->firstSuccessor() : ModelItemPtr()) {
            close->removeSuccessor(after.get());
            after->replacePredecessor(close, initial.get());
            initial->appendSuccessor(after);
        }
        hide(former.get());
    } else {
        transplant(former.get(), initial);
    }
    removeItem(former.get());
}

void Model::demoteFormerRoot(ModelItem* former, const ModelItemPtr& initial) {
    const ModelItemPtr keep = former->ptr();
    const ModelItemPtr item = makeItem(former->sfcItem());
    if (!item)
        return;
    registerItem(former->sfcItem(), item);
    transplant(former, item);
    removeItem(former);
    initial->insertSuccessor(0, item);
    item->insertPredecessor(0, initial.get());
}

void Model::transplant(ModelItem* old, const ModelItemPtr& replacement) {
    const ModelItemPtr keep = old->ptr();
    const QList<ModelItem*> predecessors = old->predecessors();
    for (ModelItem* predecessor : predecessors) {
        predecessor->replaceSuccessor(old, replacement);
        replacement->insertPredecessor(replacement->predecessors().size(), predecessor);
        old->removePredecessor(predecessor);
    }
    const QList<ModelItemPtr> successors = old->successors();
    for (const ModelItemPtr& successor : successors) {
        successor->replacePredecessor(old, replacement.get());
        replacement->appendSuccessor(successor);
        old->removeSuccessor(successor.get());
    }
}

} // namespace model
} // namespace sfc
} // namespace wirebench
