#pragma once

// The two bars of a branching: the open bar where its branches divide and the close bar where they
// join again. Both observe the engine branching; the open bar reacts for both.

#include <editor/sfc/model/ModelItem.h>

namespace wirebench {
namespace sfc {
namespace model {

/// The open bar of a branching (types 3 and 5). Its successors are the first items of the branches,
/// branch 0 first; its close bars (closes) are paired with it, and each lists it among its opens.
///
/// A fresh branching has one pair, its own open and close bar. Bars of one kind merge (see Model):
/// a branching of the same kind that starts a branch of this one is dissolved into this bar, whose
/// successors then hold that branching's branches and whose closes its close bar; a branching linked
/// as the last element of a branch shares the close bar that ends that branch.
///
/// It follows BranchAdded (41: addBranch, merging afterwards) and BranchRemoved (42: removeBranch) of
/// its engine branching.
class OpenItem : public ModelItem {
public:
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;
    /// The sum of the widths of its branches.
    int width() const override;
    /// The length of the bar: the distance in columns from the first to the last branch; width
    /// without successors.
    int displayWidth() const override;
    void clearLinks() override;

    const QList<ModelItemPtr>& closes() const { return closes_; }
    /// Adds the close bar to closes (owning), which stay in the order of their branchings in the chart
    /// (outer before inner, left before right), so that the list does not depend on the order of edits.
    void addClose(const ModelItemPtr& close);
    void removeClose(const ModelItem* close);
    /// The entry of closes whose engine item is the engine item; null when none is.
    CloseItem* closeFor(const lumgen::sfc::SFCItem* engineItem) const;
    /// The first entry of closes; without one, the close bar of the enclosing branching's open bar that
    /// stands for this bar's engine branching (this bar is merged); null when there is none.
    CloseItem* closeItem() const;
    /// Of closes the one with the greatest row, the first in list order on a tie; null without.
    CloseItem* lowestClose() const;

    /// The column of one of its successors: this bar's column plus the widths of the branches before
    /// it.
    int branchColumn(const ModelItem* item) const;
    /// The width of the branch of `branching` that starts at successor `i`, moving `i` past the
    /// successors it takes: one for a branch of `branching` itself, all of them for a branching
    /// merged into this bar (together with the widest element that follows that branching, unless
    /// `stop` lies inside it).
    int branchWidth(const lumgen::sfc::SFCItem* branching, int& i, int end, const ModelItem* stop) const;

    /// Links the item of `start`, the new branch's first engine item, as branch `index` (-1: the
    /// last); with `merge`, merges bars afterwards. Gives that item.
    ModelItemPtr addBranch(const SFCItemPtr& start, int index, bool merge);
    /// Unlinks the item of `start`, the engine item that was a branch's only item.
    void removeBranch(const SFCItemPtr& start);
    /// Moves the pairings and the predecessors of `oldClose` that lie inside this bar's engine
    /// branching over to `newClose`.
    void splitClose(CloseItem* oldClose, CloseItem* newClose);
    /// A close bar of this bar's kind for the engine branching (Model::ownClose), added to the shown items.
    ModelItemPtr createClose(const SFCItemPtr& branching) const;

protected:
    OpenItem(Model* model, int type, const SFCItemPtr& branching);

private:
    QList<ModelItemPtr> closes_;
};

/// The open bar of a parallel branching (type 3); row span 1.
class ParallelBranchOpenItem : public OpenItem {
public:
    static ModelItemPtr create(Model* model, const SFCItemPtr& branching);
    int rowSpan() const override { return 1; }

private:
    using OpenItem::OpenItem;
};

/// The open bar of an alternative branching (type 5); row span 0.
class AlternativeBranchOpenItem : public OpenItem {
public:
    static ModelItemPtr create(Model* model, const SFCItemPtr& branching);
    int rowSpan() const override { return 0; }

private:
    using OpenItem::OpenItem;
};

/// The close bar of a branching (types 4 and 6). Its predecessors are the last items of the branches
/// that end at it, in column order; opens lists the open bars paired with it (back references). It
/// ignores every notification: its open bar reacts for it.
class CloseItem : public ModelItem {
public:
    /// A close bar of the type (4 or 6) for the engine branching, added to the shown items.
    static ModelItemPtr create(Model* model, int type, const SFCItemPtr& branching);

    void on_notify(const lumgen::observer::DataRole&, lumgen::observer::Observable*,
                   const orvek::core::variant::Variant&) override {}
    /// Without predecessors and with one paired open bar, that bar's column; otherwise the plain rule.
    int column() const override;
    int width() const override { return 0; }
    /// The length of the bar: from the leftmost to the rightmost joining branch (jumps after the first
    /// predecessor do not count).
    int displayWidth() const override;
    void clearLinks() override;

    const QList<OpenItem*>& opens() const { return opens_; }
    /// Adds the open bar to opens, in the order of their branchings in the chart, as addClose does.
    void appendOpen(OpenItem* open);
    void removeOpen(OpenItem* open) { opens_.removeAll(open); }
    /// Every close bar reached backwards from this one up to `oldOpen` moves its pairing from `oldOpen`
    /// to `newOpen`; nothing when `oldOpen` is not paired with this bar.
    void reassignOpen(OpenItem* oldOpen, OpenItem* newOpen);

protected:
    CloseItem(Model* model, int type, const SFCItemPtr& branching);

private:
    QList<OpenItem*> opens_;
};

/// The close bar of a parallel branching (type 4); row span 0.
class ParallelBranchCloseItem : public CloseItem {
public:
    static ModelItemPtr create(Model* model, const SFCItemPtr& branching);
    int rowSpan() const override { return 0; }

private:
    using CloseItem::CloseItem;
};

/// The close bar of an alternative branching (type 6); row span 1, so that a parallel open bar right after it
/// stands in the next row, below the labels of the transitions that end the alternative's branches.
class AlternativeBranchCloseItem : public CloseItem {
public:
    static ModelItemPtr create(Model* model, const SFCItemPtr& branching);
    int rowSpan() const override { return 1; }

private:
    using CloseItem::CloseItem;
};

/// Pairs the open and the close bar: adds each to the other's list.
void pair(OpenItem* open, const ModelItemPtr& close);
/// Unpairs them: removes each from the other's list.
void unpair(OpenItem* open, CloseItem* close);

} // namespace model
} // namespace sfc
} // namespace wirebench
