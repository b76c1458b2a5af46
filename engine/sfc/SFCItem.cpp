/*
 * Implements the links of chart items and of branching items. Each link setter takes the exclusive
 * lock of the program found by getSFCParentProgram, and insertAfter and insertBefore hold that
 * lock across several setters while they splice a detached item into a sequence, then register it
 * with the project and announce it. The queries walk prev links back or parent pointers up without
 * locking, and getSFCParentParallel combines both walks. SFCComplex edits its vector of branch
 * start items together with their prev and parent links.
 */
#include <engine/sfc/SFCItem.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Program.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>

namespace lumgen {
namespace sfc {

using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

/// Holds the exclusive lock of the item's enclosing program.
class EnclosingLock {
public:
    explicit EnclosingLock(const SFCItem& item) {
        if (auto* program = item.getSFCParentProgram())
            program->getExclusiveLock(lock_);
    }

private:
    lumgen::model::Program::ScopedLock lock_;
};

} // namespace

// ---- SFCItem ----

SFCItem::SFCItem(Model* model) : model_(model), parent_(nullptr) {}

SFCItem::~SFCItem() {
    // The successors that only this item holds are released one after the other here: left to
    // their own destructors, each would release the next from inside its own, one nested call per
    // item, and a long sequence would overflow the stack.
    Ptr next = std::move(next_);
    // A use count of 1 means only the local pointer holds the successor; a successor still held
    // elsewhere stops the loop and is left to its other owners.
    while (next && next.use_count() == 1) {
        Ptr after = std::move(next->next_);
        next = std::move(after);
    }
}

const std::string& SFCItem::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    return session.addSFCItem(this);
}

SFCItem::Ptr SFCItem::getNext() const { return next_; }

SFCItem::Ptr SFCItem::getPrev() const { return prev_.lock(); }

void SFCItem::setNext(const Ptr& next) {
    EnclosingLock lock(*this);
    next_ = next;
}

void SFCItem::setPrev(const Ptr& prev) {
    EnclosingLock lock(*this);
    prev_ = prev;
}

void SFCItem::setParent(SFCItem* parent) {
    EnclosingLock lock(*this);
    parent_ = parent;
}

void SFCItem::insertAfter(const Ptr& item) {
    if (!item)
        return;
    EnclosingLock lock(*this);
    const Ptr self = shared_from_this();
    // The new item joins the same sequence, so it takes this item's parent.
    item->setParent(parent_);
    // The copy keeps the old successor alive while next_ is overwritten, since next_ may be its
    // only owner.
    const Ptr oldNext = next_;
    setNext(item);
    item->setPrev(self);
    if (oldNext) {
        item->setNext(oldNext);
        oldNext->setPrev(item);
    }
    model_->addSFCSimpleToProject(item);
    notify(roles::ItemInsertedAfter, item.get(), Variant());
    model_->itemInserted(item);
}

void SFCItem::insertBefore(const Ptr& item) {
    if (!item)
        return;
    EnclosingLock lock(*this);
    // The local pointer keeps this item alive while its predecessor's strong link to it is
    // replaced by one to the new item.
    const Ptr self = shared_from_this();
    item->setParent(parent_);
    const Ptr oldPrev = getPrev();
    setPrev(item);
    item->setNext(self);
    if (oldPrev) {
        auto* complex = dynamic_cast<SFCComplex*>(oldPrev.get());
        // When the predecessor is the branching item that is this item's parent, this item starts
        // a branch, so the new item takes its entry among the start items instead of the
        // predecessor's next link.
        if (complex && parent_ == oldPrev.get())
            complex->insertBranchStartItem(item, complex->getBranchIndex(self));
        else
            oldPrev->setNext(item);
        item->setPrev(oldPrev);
    }
    // The chart walks from its root item: an item put in front of it takes its place, so that it
    // is reached (and owned) at all.
    if (model_->getRootItem() == self) {
        model_->setRootItem(item);
        model_->addSFCSimpleToProject(self);
    }
    model_->addSFCSimpleToProject(item);
    notify(roles::ItemInsertedBefore, item.get(), Variant());
    model_->itemInserted(item);
}

bool SFCItem::hasPredecessor(const ConstPtr& item) const {
    for (ConstPtr current = shared_from_this(); current; current = current->getPrev())
        if (current == item)
            return true;
    // Reached only when the walk ran past the first item without a match, which leaves true just
    // for an empty item.
    return !item;
}

bool SFCItem::hasSuccessor(const ConstPtr& item) const { return item && item->hasPredecessor(shared_from_this()); }

bool SFCItem::hasAncestor(const ConstPtr& item) const {
    for (const SFCItem* current = this; current; current = current->parent_)
        if (current == item.get())
            return true;
    return !item;
}

bool SFCItem::hasDescendant(const ConstPtr& item) const { return item && item->hasAncestor(shared_from_this()); }

lumgen::model::Program* SFCItem::getSFCParentProgram() const {
    // The walk starts at the item itself, so a parallel branching's own links are guarded by its
    // own lock, not by the program around it.
    for (const SFCItem* current = this; current; current = current->parent_)
        if (auto* parallel = dynamic_cast<const SFCParallel*>(current))
            return const_cast<SFCParallel*>(parallel);
    return model_;
}

SFCItem::ConstPtr SFCItem::getSFCParentParallel(int* branchIndex) const {
    if (branchIndex)
        *branchIndex = -1;
    // An item with neither neighbour is treated as detached and lies in no branching.
    if (!getPrev() && !getNext())
        return nullptr;
    ConstPtr current = shared_from_this();
    for (;;) {
        const SFCItem* parent = current->parent_;
        if (!parent)
            return nullptr;
        // Only the nearest parallel ancestor counts; other branching items on the way are passed
        // through to their own parents.
        if (auto* parallel = dynamic_cast<const SFCParallel*>(parent)) {
            const ConstPtr found = parallel->shared_from_this();
            // Parent and chain must agree: the parallel must be met walking back from the item
            // hanging below it, else the item is reported outside.
            if (!current->hasPredecessor(found))
                return nullptr;
            if (branchIndex) {
                ConstPtr start = current;
                // The walk stops at the item whose predecessor is the parallel itself; that item
                // starts the branch, and its entry gives the index.
                while (start->getPrev() && start->getPrev() != found)
                    start = start->getPrev();
                *branchIndex = parallel->getBranchIndex(start);
            }
            return found;
        }
        current = parent->shared_from_this();
    }
}

SFCItem::Ptr SFCItem::getRootStep() {
    const ConstPtr parallel = getSFCParentParallel(nullptr);
    if (!parallel)
        return model_->getRootItem();
    Ptr step;
    // The walk keeps overwriting on the way back to the parallel, so the step nearest the branch
    // start wins; with no step in between the result is empty.
    for (Ptr current = shared_from_this(); current && current != parallel; current = current->getPrev())
        if (std::dynamic_pointer_cast<SFCSimple>(current))
            step = current;
    return step;
}

// ---- SFCComplex ----

SFCComplex::SFCComplex(Model* model) : SFCItem(model) {}

SFCComplex::~SFCComplex() = default;

void SFCComplex::appendBranch(const SFCItem::Ptr& startItem) {
    if (!startItem)
        return;
    startItemsAppend(startItem);
    startItem->setPrev(shared_from_this());
    startItem->setNext(nullptr);
    startItem->setParent(this);
    getModel()->addSFCSimpleToProject(startItem);
    notify(roles::BranchAdded, startItem.get(), Variant(-1));
}

void SFCComplex::insertBranch(const SFCItem::Ptr& startItem, int index) {
    if (!startItem)
        return;
    // A negative index appends, as the announcement of -1 tells the observers.
    startItemsInsert(startItem, index < 0 ? getNumBranches() : static_cast<unsigned>(index));
    startItem->setPrev(shared_from_this());
    startItem->setNext(nullptr);
    getModel()->addSFCSimpleToProject(startItem);
    startItem->setParent(this);
    notify(roles::BranchAdded, startItem.get(), Variant(index));
}

void SFCComplex::insertBranchStartItem(const SFCItem::Ptr& item, int index) {
    // at() throws std::out_of_range for an index outside the branches.
    SFCItem::Ptr& entry = startItems_.at(static_cast<std::size_t>(index));
    item->setNext(entry);
    entry->setPrev(item);
    // The reference points into the vector, so this assignment replaces the entry; the old start
    // item stays owned through the new item's next link.
    entry = item;
}

void SFCComplex::removeBranch(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= startItems_.size())
        return;
    // The copy keeps the start item alive through the announcement after its entry is erased;
    // clearing its next link releases the rest of the branch unless it is held elsewhere.
    const SFCItem::Ptr startItem = startItems_[static_cast<std::size_t>(index)];
    startItemsRemove(static_cast<unsigned>(index));
    startItem->setPrev(nullptr);
    startItem->setNext(nullptr);
    startItem->setParent(nullptr);
    notify(roles::BranchRemoved, startItem.get(), Variant());
}

void SFCComplex::removeBranch(const SFCItem::Ptr& startItem) {
    const int index = getBranchIndex(startItem);
    if (index >= 0)
        removeBranch(index);
}

void SFCComplex::removeBranchStartItem(int index) {
    const SFCItem::Ptr startItem = startItems_.at(static_cast<std::size_t>(index));
    if (const SFCItem::Ptr next = startItem->getNext()) {
        // Only the entry and the new start item's predecessor change; the old start item keeps its
        // own links.
        startItems_[static_cast<std::size_t>(index)] = next;
        next->setPrev(shared_from_this());
    } else {
        removeBranch(index);
    }
}

int SFCComplex::getBranchIndex(const SFCItem::ConstPtr& item) const {
    for (std::size_t i = 0; i < startItems_.size(); ++i)
        if (startItems_[i] == item)
            return static_cast<int>(i);
    return -1;
}

SFCItem::Ptr SFCComplex::getStartItem(unsigned index) const {
    return index < startItems_.size() ? startItems_[index] : nullptr;
}

void SFCComplex::startItemsInsert(const SFCItem::Ptr& item, unsigned index) {
    {
        EnclosingLock lock(*this);
        if (index <= startItems_.size())
            startItems_.insert(startItems_.begin() + index, item);
        else
            startItems_.push_back(item);
    }
    // setParent takes the enclosing lock itself, so it runs after the scoped lock is released.
    item->setParent(this);
}

// No bounds check here: the index must be below the branch count.
void SFCComplex::startItemsRemove(unsigned index) { startItems_.erase(startItems_.begin() + index); }

void SFCComplex::startItemsAppend(const SFCItem::Ptr& item) {
    startItems_.push_back(item);
    // Writing the field directly through friendship skips setParent and so its lock.
    item->parent_ = this;
}

} // namespace sfc
} // namespace lumgen
