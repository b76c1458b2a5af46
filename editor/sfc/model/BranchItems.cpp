/*
 * Implements the open and close bars of a branching: making them, the open bar's reaction to
 * branches added to or removed from its engine branching, the two-way pairing between an open
 * bar's closes and a close bar's opens, and the column and width arithmetic that places them. The
 * two pairing lists are always changed together, as pair, unpair and reassignOpen do. Widths come
 * from branchWidth, which moves a shared successor index, so that the successors of a branching
 * merged into a bar are counted once, as one group.
 */
#include <editor/sfc/model/BranchItems.h>

#include <editor/sfc/model/Model.h>

#include <engine/sfc/SFCItem.h>

#include <algorithm>
#include <set>

namespace wirebench {
namespace sfc {
namespace model {

namespace roles = lumgen::observer;
using orvek::core::variant::Variant;

// ---- OpenItem ----

OpenItem::OpenItem(Model* model, int type, const SFCItemPtr& branching) : ModelItem(model, type, branching) {}

ModelItemPtr ParallelBranchOpenItem::create(Model* model, const SFCItemPtr& branching) {
    return adoptNew(new ParallelBranchOpenItem(model, ParallelOpenType, branching));
}

ModelItemPtr AlternativeBranchOpenItem::create(Model* model, const SFCItemPtr& branching) {
    return adoptNew(new AlternativeBranchOpenItem(model, AlternativeOpenType, branching));
}

void OpenItem::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                         const Variant& payload) {
    // Only the two branch roles are handled here; every other role goes to the base item.
    if (role != roles::BranchAdded && role != roles::BranchRemoved) {
        ModelItem::on_notify(role, source, payload);
        return;
    }
    auto* start = dynamic_cast<lumgen::sfc::SFCItem*>(source);
    if (!start || !isCurrent())
        return;
    if (role == roles::BranchAdded) {
        addBranch(start->shared_from_this(), payload.toInt(), true);
    } else {
        // The LeavingBranch object lives to the end of this block, so it spans the whole
        // removeBranch call.
        const LeavingBranch leaving(start, sfcItem().get());
        removeBranch(start->shared_from_this());
    }
}

void OpenItem::addClose(const ModelItemPtr& close) { insertInChartOrder(closes_, close); }

void OpenItem::removeClose(const ModelItem* close) {
    // Matches by identity, so every entry holding that bar goes, and an absent bar changes
    // nothing.
    closes_.erase(std::remove_if(closes_.begin(), closes_.end(),
                                 [close](const ModelItemPtr& entry) { return entry.get() == close; }),
                  closes_.end());
}

CloseItem* OpenItem::closeFor(const lumgen::sfc::SFCItem* engineItem) const {
    for (const ModelItemPtr& close : closes_)
        if (close->sfcItem().get() == engineItem)
            return close->asClose();
    return nullptr;
}

CloseItem* OpenItem::closeItem() const {
    if (!closes_.isEmpty())
        return closes_.first()->asClose();
    // Without close bars of its own the bar is merged, and the enclosing branching's open bar
    // holds the close bar registered for this bar's engine branching.
    const SFCItemPtr parent = parentOf(*sfcItem());
    const ModelItemPtr enclosing = parent ? model()->registeredItem(parent.get()) : ModelItemPtr();
    OpenItem* open = enclosing ? enclosing->asOpen() : nullptr;
    return open ? open->closeFor(sfcItem().get()) : nullptr;
}

CloseItem* OpenItem::lowestClose() const {
    CloseItem* lowest = nullptr;
    // The start value of -1 lets the first close bar with any row win, and the strict comparison
    // keeps the earlier entry on a tie: rows 3, 5, 5 give the second entry.
    int lowestRow = -1;
    for (const ModelItemPtr& close : closes_) {
        const int r = close->row();
        if (r > lowestRow) {
            lowest = close->asClose();
            lowestRow = r;
        }
    }
    return lowest;
}

int OpenItem::branchColumn(const ModelItem* item) const {
    int c = column();
    const int n = indexOfSuccessor(item);
    // branchWidth advances i itself, so the loop has no increment and stops once i reaches the
    // item's successor index.
    for (int i = 0; i < n;)
        c += branchWidth(sfcItem().get(), i, n, item);
    return c;
}

int OpenItem::branchWidth(const lumgen::sfc::SFCItem* branching, int& i, int end, const ModelItem* stop) const {
    const ModelItemPtr first = successorAt(i);
    if (!first) {
        // A missing successor adds no width but still moves on, so the caller's loop ends.
        ++i;
        return 0;
    }
    const lumgen::sfc::SFCItem* engine = first->sfcItem().get();
    // The branching of this bar, or one merged into it, whose branch the successor begins.
    const lumgen::sfc::SFCItem* nested = engine;
    // Climbs to the ancestor whose chart parent is this branching; for a successor that directly
    // begins a branch, nested stays engine.
    while (nested && parentInChart(*nested) != branching)
        nested = parentInChart(*nested);
    if (parentInChart(*engine) == branching || !nested) {
        ++i;
        return first->width();
    }
    int total = 0;
    // The successor begins a merged branching: all successors inside it, up to end, are summed
    // recursively with nested as the branching.
    while (i < end && i < successors().size() && liesInside(*successorAt(i)->sfcItem(), nested))
        total += branchWidth(nested, i, end, stop);
    // The elements after the merged branching stand below it, so the group is at least as wide as
    // the widest of them; when stop lies inside, the measured span ends within the group and they
    // are left out.
    if (!stop || !liesInside(*stop->sfcItem(), nested))
        for (SFCItemPtr after = nested->getNext(); after; after = after->getNext())
            if (const ModelItemPtr item = model()->registeredItem(after.get()))
                total = std::max(total, item->width());
    return total;
}

int OpenItem::width() const {
    int total = 0;
    const int n = successors().size();
    for (int i = 0; i < n;)
        total += branchWidth(sfcItem().get(), i, n, nullptr);
    return total;
}

int OpenItem::displayWidth() const {
    const int n = successors().size();
    if (n == 0)
        return width();
    int total = 0;
    const ModelItem* last = successors().last().get();
    // Sums every branch but the last, which is the distance from the first branch's column to the
    // last's: widths 1, 2, 1 give 3.
    for (int i = 0; i < n - 1;)
        total += branchWidth(sfcItem().get(), i, n - 1, last);
    return total;
}

void OpenItem::clearLinks() {
    ModelItem::clearLinks();
    closes_.clear();
}

ModelItemPtr OpenItem::createClose(const SFCItemPtr& branching) const {
    return model()->ownClose(branching);
}

// ---- CloseItem ----

CloseItem::CloseItem(Model* model, int type, const SFCItemPtr& branching) : ModelItem(model, type, branching) {}

ModelItemPtr CloseItem::create(Model* model, int type, const SFCItemPtr& branching) {
    return type == ParallelCloseType ? ParallelBranchCloseItem::create(model, branching)
                                     : AlternativeBranchCloseItem::create(model, branching);
}

ModelItemPtr ParallelBranchCloseItem::create(Model* model, const SFCItemPtr& branching) {
    return adoptNew(new ParallelBranchCloseItem(model, ParallelCloseType, branching));
}

ModelItemPtr AlternativeBranchCloseItem::create(Model* model, const SFCItemPtr& branching) {
    return adoptNew(new AlternativeBranchCloseItem(model, AlternativeCloseType, branching));
}


int CloseItem::column() const {
    // With no predecessors and one paired open bar, the close bar stands in that bar's column.
    if (predecessors().isEmpty() && opens_.size() == 1)
        return opens_.first()->column();
    return plainColumn();
}

int CloseItem::displayWidth() const {
    // A sentinel start: if no predecessor is counted, the result is 0. Columns 2 and 4, plus a
    // later jump in column 7, give 2; a jump as the first predecessor still counts.
    int lo = 100000;
    int hi = 0;
    for (int i = 0; i < predecessors().size(); ++i) {
        const ModelItem* predecessor = predecessors().at(i);
        if (i > 0 && predecessor->type() == JumpType)
            continue;
        const int c = predecessor->column();
        lo = std::min(lo, c);
        hi = std::max(hi, c);
    }
    return lo == 100000 && hi == 0 ? 0 : hi - lo;
}

void CloseItem::appendOpen(OpenItem* open) { insertInChartOrder(opens_, open); }

void CloseItem::clearLinks() {
    ModelItem::clearLinks();
    opens_.clear();
}

void CloseItem::reassignOpen(OpenItem* oldOpen, OpenItem* newOpen) {
    if (!opens_.contains(oldOpen))
        return;
    // A breadth-first walk back over predecessors; visited keeps an item reached through two
    // branches from being handled twice.
    QList<ModelItem*> work{this};
    std::set<ModelItem*> visited;
    while (!work.isEmpty()) {
        ModelItem* x = work.takeFirst();
        // The walk goes back up to the old open bar's branches, never past the bar itself.
        if (x == oldOpen || !visited.insert(x).second)
            continue;
        if (CloseItem* close = x->asClose()) {
            if (close->opens_.contains(oldOpen)) {
                // Both sides change together, and newOpen takes shared ownership of the close bar.
                oldOpen->removeClose(close);
                close->removeOpen(oldOpen);
                newOpen->addClose(close->ptr());
                close->appendOpen(newOpen);
            }
        }
        const QList<ModelItem*>& predecessors = x->predecessors();
        // An item whose only predecessor is the old bar begins one of its branches, so the walk
        // goes no further back from it.
        if (!(predecessors.size() == 1 && predecessors.first() == oldOpen))
            work.append(predecessors);
    }
}

void pair(OpenItem* open, const ModelItemPtr& close) {
    // The open bar owns the close bar through its closes; the close bar keeps a plain back pointer
    // in opens.
    open->addClose(close);
    close->asClose()->appendOpen(open);
}

void unpair(OpenItem* open, CloseItem* close) {
    open->removeClose(close);
    close->removeOpen(open);
}

} // namespace model
} // namespace sfc
} // namespace wirebench
