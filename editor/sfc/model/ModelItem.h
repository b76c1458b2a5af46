#pragma once

#include <editor/sfc/model/DataRole.h>

#include <engine/model/Observer.h>

#include <lumutil/SharedForThisEnabled.h>

#include <QList>
#include <QVariant>

#include <memory>
#include <vector>

namespace lumgen {
namespace sfc {
class SFCItem;
} // namespace sfc
} // namespace lumgen

namespace wirebench {
namespace sfc {
namespace model {

class Model;
class ModelItem;
class OpenItem;
class CloseItem;

using ModelItemPtr = std::shared_ptr<ModelItem>;
using SFCItemPtr = std::shared_ptr<lumgen::sfc::SFCItem>;

/// One element of the drawn chart: a step, a transition, a jump, or one bar of a branching (the open
/// bar where its branches divide, the close bar where they join). An item observes the engine item it
/// stands for (both bars of a branching observe the same engine branching), answers and applies the
/// chart's data roles, and is a node of the chart model's graph: its successors follow it (an open
/// bar has one per branch, branch 0 first), its predecessors lead to it. Rows and columns on the
/// chart's grid follow from that graph (row, column, the widths and row spans) and are cached until
/// invalidatePosition.
///
/// Ownership: a successor list owns its items, predecessor lists are back references; the chart
/// model keeps every item it ever made until it goes itself, so no back reference ever dangles.
///
/// The items follow the engine's notifications of their engine item (ItemInsertedAfter 34,
/// ItemInsertedBefore 35, and per kind the roles named with each kind); an item that is no longer the
/// item the model keeps for its engine item (one replaced when the chart's root changed) ignores them.
///
/// Threads: GUI thread only, like the engine edits it follows (see Model).
class ModelItem : public lumgen::observer::Observer, public util::SharedForThisEnabled<ModelItem> {
public:
    ~ModelItem() override;
    ModelItem(const ModelItem&) = delete;
    ModelItem& operator=(const ModelItem&) = delete;

    /// ItemInsertedAfter (34) runs insertAfter, ItemInsertedBefore (35) insertBefore, with the new
    /// engine item as source; every other role is ignored here.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;
    /// Takes ActiveRole (13); every other role is ignored here.
    virtual void setData(const QVariant& value, DataRole role);
    /// TypeRole, ColumnRole, RowRole, PredecessorsRole, SuccessorsRole, ActiveRole, DisplayWidthRole
    /// and DisplayRowSpanRole; every other role gives an invalid QVariant.
    virtual QVariant data(DataRole role) const;

    // ---- grid placement ----
    /// The row: 0 without predecessors, else the greatest of every predecessor's row plus row span.
    int row() const;
    /// The column: 0 without predecessors, else the least of every predecessor's column plus this
    /// item's place among that predecessor's successors. Steps, transitions and close bars override it.
    virtual int column() const;
    /// How many rows the item pushes the items below it down.
    virtual int rowSpan() const = 0;
    /// DisplayRowSpanRole: rowSpan for every kind.
    virtual int displayRowSpan() const;
    /// How many columns the item, or the branch it starts, needs.
    virtual int width() const = 0;
    /// DisplayWidthRole: width, except for bars (their length).
    virtual int displayWidth() const;
    /// Clears the cached row and column.
    void invalidatePosition();

    // ---- what the item is ----
    ModelIndex id() const { return id_; }
    int type() const { return type_; }
    Model* model() const { return model_; }
    const SFCItemPtr& sfcItem() const { return sfcItem_; }
    bool isOpen() const { return isOpenType(type_); }
    bool isClose() const { return isCloseType(type_); }
    /// This item as OpenItem or CloseItem; null for other kinds.
    OpenItem* asOpen();
    CloseItem* asClose();
    /// The owning pointer.
    ModelItemPtr ptr() { return getPtr(); }
    /// The model emits dataChanged for this item and the role.
    void emitDataChanged(DataRole role) const;

    // ---- links ----
    const QList<ModelItem*>& predecessors() const { return predecessors_; }
    const QList<ModelItemPtr>& successors() const { return successors_; }
    /// The i-th predecessor or successor; empty when i is out of range.
    ModelItem* predecessorAt(int i) const;
    ModelItemPtr successorAt(int i) const;
    ModelItem* firstPredecessor() const { return predecessorAt(0); }
    ModelItemPtr firstSuccessor() const { return successorAt(0); }
    /// Puts the item in front of the first predecessor that stands to its right: the predecessors of a
    /// bar keep the left-to-right order of the branches they end (their column order), taken from the
    /// engine chart; an item of the same place goes behind.
    void addPredecessor(ModelItem* item);
    void insertPredecessor(int index, ModelItem* item);
    /// Removes every occurrence.
    void removePredecessor(ModelItem* item);
    /// The entry of `old` becomes `replacement`, in place; nothing when `old` is absent.
    void replacePredecessor(ModelItem* old, ModelItem* replacement);
    void appendSuccessor(const ModelItemPtr& item);
    /// Inserts at the index (appended when the index is beyond the end).
    void insertSuccessor(int index, const ModelItemPtr& item);
    /// Removes every occurrence.
    void removeSuccessor(const ModelItem* item);
    /// The entry of `old` becomes `replacement`, in place; nothing when `old` is absent.
    void replaceSuccessor(const ModelItem* old, const ModelItemPtr& replacement);
    /// The position among the successors; -1 when absent.
    int indexOfSuccessor(const ModelItem* item) const;
    /// Drops every link of the item (the model's destruction: successor lists own).
    virtual void clearLinks();

    // ---- graph upkeep ----
    /// Links the item of `inserted`, an engine item linked right after this item's engine item, into
    /// the graph and merges bars as needed; gives that item.
    ModelItemPtr insertAfter(const SFCItemPtr& inserted);
    /// The same for an engine item linked right before this item's engine item.
    ModelItemPtr insertBefore(const SFCItemPtr& inserted);

protected:
    /// Draws the next id and registers with the engine item for all roles.
    ModelItem(Model* model, int type, const SFCItemPtr& sfcItem);

    /// Hands a new item to its owning pointer, which the model keeps, and shows it: what every
    /// factory ends with.
    static ModelItemPtr adoptNew(ModelItem* item);
    /// Whether the model keeps this item for its engine item; notifications to others are ignored.
    bool isCurrent() const;
    /// The column by the plain rule (the base's column), for the kinds that override column.
    int plainColumn() const;

private:
    friend class Model;

    ModelIndex id_;
    QList<ModelItem*> predecessors_;
    Model* model_;
    int type_;
    QList<ModelItemPtr> successors_;
    SFCItemPtr sfcItem_;
    bool active_;
    mutable int rowCache_;
    mutable int columnCache_;
};

/// Where the engine item stands in its chart, from the top down: the place of its top-level ancestor in
/// the top-level sequence, then per branching the index of the branch and the place in that branch.
/// Two places compare in the left-to-right, top-down order of the chart; a branching comes before
/// everything inside it.
std::vector<int> placeOf(const lumgen::sfc::SFCItem* item);
/// Inserts the item into the list in front of the first entry that stands after it in the engine chart
/// (placeOf); behind an entry of the same place. The lists of predecessors and pairings keep the chart's
/// left-to-right order this way, whatever the order of the edits that made them.
template <typename List, typename Item>
void insertInChartOrder(List& list, const Item& item) {
    const std::vector<int> place = placeOf(item->sfcItem().get());
    for (int i = 0; i < list.size(); ++i)
        if (placeOf(list.at(i)->sfcItem().get()) > place) {
            list.insert(i, item);
            return;
        }
    list.append(item);
}
/// The engine item's parent branching as the graph knows it: its parent, or for the item that the engine
/// is taking out of a branching as a branch's only item (see LeavingBranch) that branching.
lumgen::sfc::SFCItem* parentInChart(const lumgen::sfc::SFCItem& item);

/// While it exists, the start item of a branch that the engine has just taken out of its branching
/// counts as lying in that branching. The engine clears the item's parent before it announces the
/// branch's removal (BranchRemoved 42); the graph still holds the branch, and the removal finds its
/// items there through this.
///
/// Threads: the GUI thread, where the engine chart's notifications arrive (see Model).
class LeavingBranch {
public:
    LeavingBranch(const lumgen::sfc::SFCItem* start, lumgen::sfc::SFCItem* branching);
    ~LeavingBranch();
    LeavingBranch(const LeavingBranch&) = delete;
    LeavingBranch& operator=(const LeavingBranch&) = delete;

private:
    const lumgen::sfc::SFCItem* previousStart_;
    lumgen::sfc::SFCItem* previousBranching_;
};

/// The engine item's parent branching (parentInChart), as a shared pointer; empty at the top level.
SFCItemPtr parentOf(const lumgen::sfc::SFCItem& item);
/// Whether the engine item lies inside `outer`: it is `outer` or has it among its parents.
bool liesInside(const lumgen::sfc::SFCItem& item, const lumgen::sfc::SFCItem* outer);

/// The close bar that ends the branching around the item: the first close bar met following first
/// successors that closes more than was opened on the way; empty when the walk ends first.
ModelItem* findEnclosingClose(ModelItem* item);
/// The greatest width met from `from` up to `stop` (not included), starting at `a`: an open bar goes on
/// at its lowest close bar, any other item at its first successor; with `stop` empty the walk ends at
/// the end of the sequence.
int maxWidthUpTo(ModelItem* from, const ModelItem* stop, int a);
/// Grid order: a's row is smaller, or the rows are equal and a's column is smaller.
bool lessInGridOrder(const ModelItem& a, const ModelItem& b);

} // namespace model
} // namespace sfc
} // namespace wirebench
