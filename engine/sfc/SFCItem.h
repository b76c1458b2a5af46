#pragma once

#include <engine/model/Observer.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/gen/Generator.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumgen {
namespace gen {
namespace session {
class SerializationIdSession;
} // namespace session
} // namespace gen
namespace model {
class Program;
} // namespace model

namespace sfc {

class Model;
class SFCComplex;

/// An item of a sequence chart: a step, a transition, a jump or a branching. Items form a tree:
/// each sequence is a doubly linked chain, a branching item owns the first item of each of its
/// branches, and every item of a branch has the branching item as its parent.
///
/// Ownership runs forwards: an item owns its successor, a branching item the start items of its
/// branches and the chart its root item; the link to the predecessor is held weakly, so a chart
/// and its items are released together.
///
/// Every change of a link takes the exclusive lock of the item's enclosing program (the innermost
/// parallel branching around it, else the chart); queries take no lock.
class SFCItem : public lumgen::observer::Observable,
                public util::SharedForThisEnabled<SFCItem>,
                public lumutil::gen::Generatable {
public:
    using Ptr = std::shared_ptr<SFCItem>;
    using ConstPtr = std::shared_ptr<const SFCItem>;

    ~SFCItem() override;
    SFCItem(const SFCItem&) = delete;
    SFCItem& operator=(const SFCItem&) = delete;

    /// "sfcitem_" followed by a running number of the session.
    virtual const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session);

    Model* getModel() const { return model_; }
    /// The branching item in one of whose branches the item lies; null in the root sequence.
    SFCItem* getParent() const { return parent_; }
    Ptr getNext() const;
    /// The predecessor; a branch's first item has its branching item as predecessor.
    Ptr getPrev() const;
    void setNext(const Ptr& next);
    void setPrev(const Ptr& prev);

    /// Links the detached item behind this one (before this item's successor) and announces it:
    /// ItemInsertedAfter (34) here, ItemInserted (36) on the chart.
    void insertAfter(const Ptr& item);
    /// Links the detached item in front of this one (as the branch's first item when this item
    /// begins a branch) and announces it: ItemInsertedBefore (35) here, ItemInserted (36) on the
    /// chart.
    void insertBefore(const Ptr& item);

    /// Whether the item is met walking back from this item (inclusive); true for an empty item.
    bool hasPredecessor(const ConstPtr& item) const;
    /// Whether this item is a predecessor of the item; false for an empty item.
    bool hasSuccessor(const ConstPtr& item) const;
    /// Whether the item is met walking up the parents from this item (inclusive); true for empty.
    bool hasAncestor(const ConstPtr& item) const;
    /// Whether this item is an ancestor of the item; false for an empty item.
    bool hasDescendant(const ConstPtr& item) const;

    /// The program whose lock guards the item: the innermost parallel branching above it, else the
    /// chart.
    lumgen::model::Program* getSFCParentProgram() const;
    /// The parallel branching in one of whose branches the item runs, with that branch's index;
    /// empty (index -1) outside every parallel branching.
    ConstPtr getSFCParentParallel(int* branchIndex) const;
    /// The first step of the item's parallel branch up to the item; outside every parallel
    /// branching the chart's root item.
    Ptr getRootStep();

protected:
    explicit SFCItem(Model* model);

    /// Sets the parent under the exclusive lock of the item's enclosing program.
    void setParent(SFCItem* parent);

private:
    friend class SFCComplex;
    friend class Model;

    Model* model_;
    SFCItem* parent_;
    Ptr next_;
    std::weak_ptr<SFCItem> prev_;
};

/// A branching item: an ordered list of branches, each the sequence beginning at its start item.
class SFCComplex : public SFCItem {
public:
    using StartItems = std::vector<SFCItem::Ptr>;
    using iterator = StartItems::iterator;
    using const_iterator = StartItems::const_iterator;

    ~SFCComplex() override;

    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session) override = 0;

    /// A new branch of the one item (its successors are dropped); BranchAdded (41) with -1.
    void appendBranch(const SFCItem::Ptr& startItem);
    /// A new branch at the index (appended when the index is negative or beyond the last branch);
    /// BranchAdded (41) with the index as passed.
    void insertBranch(const SFCItem::Ptr& startItem, int index);
    /// Puts the item in front of the start item of branch `index`; the caller sets its predecessor
    /// and parent. Nothing is announced.
    void insertBranchStartItem(const SFCItem::Ptr& item, int index);
    /// Removes branch `index` (nothing for an index out of range); BranchRemoved (42).
    void removeBranch(int index);
    /// Removes the branch that begins with the item (nothing when none does); BranchRemoved (42).
    void removeBranch(const SFCItem::Ptr& startItem);
    /// The second item of branch `index` begins the branch; a one-item branch is removed.
    void removeBranchStartItem(int index);
    /// The index of the branch that begins with the item, or -1.
    int getBranchIndex(const SFCItem::ConstPtr& item) const;
    std::uint32_t getNumBranches() const { return static_cast<std::uint32_t>(startItems_.size()); }
    /// The start item of branch `index`; empty when there is no such branch.
    SFCItem::Ptr getStartItem(unsigned index) const;

    iterator getStartItemsBegin() { return startItems_.begin(); }
    iterator getStartItemsEnd() { return startItems_.end(); }
    const_iterator getStartItemsBegin() const { return startItems_.begin(); }
    const_iterator getStartItemsEnd() const { return startItems_.end(); }
    static const SFCItem::Ptr& startItemFromIterator(const iterator& it) { return *it; }
    static const SFCItem::Ptr& startItemFromIterator(const const_iterator& it) { return *it; }

    /// Inserts the item at the index (appends when the index is beyond the last branch) under the
    /// lock of the enclosing program, and makes this item its parent.
    void startItemsInsert(const SFCItem::Ptr& item, unsigned index);
    /// Erases entry `index`; touches neither the item nor a lock.
    void startItemsRemove(unsigned index);

protected:
    explicit SFCComplex(Model* model);

    /// Appends the item and makes this item its parent, without a lock.
    void startItemsAppend(const SFCItem::Ptr& item);

private:
    StartItems startItems_;
};

} // namespace sfc
} // namespace lumgen
