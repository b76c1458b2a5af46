/*
 * Implements the nodes of the chart graph. Each item mirrors one engine item, follows that item's
 * insert notifications, and keeps owning successor links and non-owning predecessor links. Grid
 * rows and columns are computed lazily from the predecessors, recursing up the graph and caching
 * each result until invalidatePosition, so edits that change links must invalidate the affected
 * items. placeOf turns an engine item into a path of sequence places and branch indexes, which
 * orders predecessor lists and compares items in chart order. A scoped LeavingBranch guard lets a
 * branch start that the engine has already detached still count as inside its branching, through
 * parentInChart, parentOf and liesInside.
 */
#include <editor/sfc/model/ModelItem.h>

#include <editor/sfc/model/BranchItems.h>
#include <editor/sfc/model/Model.h>

#include <engine/sfc/SFCItem.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace wirebench {
namespace sfc {
namespace model {

namespace roles = lumgen::observer;
using orvek::core::variant::Variant;

namespace {

/// The ids of chart items: 0 names the chart model, so items count from 1. Items are made on the GUI
/// thread, but the counter costs nothing to keep atomic.
std::atomic<ModelIndex> nextIndex{1};

} // namespace

// Walks from the item up through its parent branchings. At each level it counts steps back along
// getPrev to the first item of the sequence, stopping if it reaches the parent, then records that
// count and the branch index of that first item. Example: the third item of branch 1 in the
// branching that is second at the top level gives [1, 1, 2], which compares after the branching's
// own [1].
std::vector<int> placeOf(const lumgen::sfc::SFCItem* item) {
    std::vector<int> reversed;
    for (const lumgen::sfc::SFCItem* current = item; current;) {
        const lumgen::sfc::SFCItem* parent = parentInChart(*current);
        // start is the item's shared pointer; when it is empty, the place stays 0.
        SFCItemPtr start = const_cast<lumgen::sfc::SFCItem*>(current)->getPtr();
        int position = 0;
        for (SFCItemPtr previous = start ? start->getPrev() : nullptr; previous && previous.get() != parent;
             previous = previous->getPrev()) {
            start = previous;
            ++position;
        }
        reversed.push_back(position);
        if (!parent)
            break;
        // The static_cast relies on every parent here being an SFCComplex.
        reversed.push_back(static_cast<const lumgen::sfc::SFCComplex*>(parent)->getBranchIndex(start));
        current = parent;
    }
    // The path is reversed so the top-level place comes first and the vectors compare
    // lexicographically in chart order.
    return std::vector<int>(reversed.rbegin(), reversed.rend());
}

namespace {

// Ids are sent as uint QVariants for PredecessorsRole and SuccessorsRole.
QVariantList idsOf(const QList<ModelItem*>& items) {
    QVariantList ids;
    for (const ModelItem* item : items)
        ids.append(QVariant(static_cast<uint>(item->id())));
    return ids;
}

QVariantList idsOf(const QList<ModelItemPtr>& items) {
    QVariantList ids;
    for (const ModelItemPtr& item : items)
        ids.append(QVariant(static_cast<uint>(item->id())));
    return ids;
}

} // namespace

void registerMetaTypes() {
    // The static local runs the registrations once, on the first call; later calls do nothing.
    static const bool registered = [] {
        qRegisterMetaType<ModelIndex>("wirebench::sfc::model::ModelIndex");
        qRegisterMetaType<DataRole>("wirebench::sfc::model::DataRole");
        qRegisterMetaType<ModelItemPtr>("wirebench::sfc::model::ModelItemPtr");
        return true;
    }();
    (void)registered;
}

// The caches start at -1, which marks them as not yet computed. Ids are never reused because the
// counter only grows. An item without an engine item observes nothing.
ModelItem::ModelItem(Model* model, int type, const SFCItemPtr& sfcItem)
    : id_(nextIndex.fetch_add(1)), model_(model), type_(type), sfcItem_(sfcItem), active_(false), rowCache_(-1),
      columnCache_(-1) {
    if (sfcItem_)
        sfcItem_->registerObserver(this);
}

ModelItem::~ModelItem() = default;

// The model takes the owning pointer before addItem is called.
ModelItemPtr ModelItem::adoptNew(ModelItem* item) {
    ModelItemPtr made(item);
    made->model_->adopt(made);
    made->model_->addItem(made);
    return made;
}

bool ModelItem::isCurrent() const { return model_->registeredItem(sfcItem_.get()).get() == this; }

void ModelItem::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                          const Variant&) {
    if (role != roles::ItemInsertedAfter && role != roles::ItemInsertedBefore)
        return;
    // The source is the engine item just linked next to this one. Sources that are not SFCItems,
    // and items the model no longer keeps, are dropped.
    auto* inserted = dynamic_cast<lumgen::sfc::SFCItem*>(source);
    if (!inserted || !isCurrent())
        return;
    if (role == roles::ItemInsertedAfter)
        insertAfter(inserted->shared_from_this());
    else
        insertBefore(inserted->shared_from_this());
}

void ModelItem::setData(const QVariant& value, DataRole role) {
    // Only the flag changes; no dataChanged is emitted here.
    if (role == ActiveRole)
        active_ = value.toBool();
}

QVariant ModelItem::data(DataRole role) const {
    switch (role) {
    case TypeRole:
        return type_;
    case ColumnRole:
        return column();
    case RowRole:
        return row();
    case PredecessorsRole:
        return idsOf(predecessors_);
    case SuccessorsRole:
        return idsOf(successors_);
    case ActiveRole:
        return active_;
    case DisplayWidthRole:
        return displayWidth();
    case DisplayRowSpanRole:
        return displayRowSpan();
    default:
        return QVariant();
    }
}

// The static_cast relies on type_ matching the item's real class.
OpenItem* ModelItem::asOpen() { return isOpen() ? static_cast<OpenItem*>(this) : nullptr; }

CloseItem* ModelItem::asClose() { return isClose() ? static_cast<CloseItem*>(this) : nullptr; }

void ModelItem::emitDataChanged(DataRole role) const { model_->announce(id_, role); }

// ---- grid placement (the kinds' own rules are beside each kind) ----

int ModelItem::row() const {
    if (rowCache_ >= 0)
        return rowCache_;
    if (predecessors_.isEmpty()) {
        // The close bar of a branching whose branches were all removed stays below its open bar, so
        // that what follows the branching does not climb up to the top of the chart.
        const CloseItem* close = isClose() ? static_cast<const CloseItem*>(this) : nullptr;
        if (close && close->opens().size() == 1)
            return close->opens().first()->row() + close->opens().first()->rowSpan();
        // Neither result without predecessors is cached, so each call computes it again.
        return 0;
    }
    int r = 0;
    // The item sits just below its lowest predecessor. Example: predecessors at row 2 with span 1
    // and at row 4 with span 2 give max(3, 6) = 6. Each predecessor's row is computed and cached
    // recursively.
    for (const ModelItem* predecessor : predecessors_)
        r = std::max(r, predecessor->rowSpan() + predecessor->row());
    rowCache_ = r;
    return r;
}

int ModelItem::column() const { return plainColumn(); }

int ModelItem::plainColumn() const {
    if (columnCache_ >= 0)
        return columnCache_;
    if (predecessors_.isEmpty())
        return 0;
    // 100000 only seeds the minimum. Example: an open bar in column 3 whose successor 2 is this
    // item gives column 5; with several predecessors, the leftmost result wins.
    int c = 100000;
    for (const ModelItem* predecessor : predecessors_)
        c = std::min(c, predecessor->column() + predecessor->indexOfSuccessor(this));
    columnCache_ = c;
    return c;
}

int ModelItem::displayRowSpan() const { return rowSpan(); }

int ModelItem::displayWidth() const { return width(); }

void ModelItem::invalidatePosition() {
    rowCache_ = -1;
    columnCache_ = -1;
}

ModelItem* findEnclosingClose(ModelItem* item) {
    int depth = 0;
    // depth rises by each open bar's close count and falls by each close bar's open count along
    // first successors. A nested branching nets out to 0, so the first close that drives depth
    // below 0 belongs to the enclosing branching.
    for (ModelItem* x = item; x; x = x->firstSuccessor().get()) {
        if (OpenItem* open = x->asOpen()) {
            depth += open->closes().size();
        } else if (CloseItem* close = x->asClose()) {
            depth -= close->opens().size();
            if (depth < 0)
                return x;
        }
    }
    return nullptr;
}

int maxWidthUpTo(ModelItem* from, const ModelItem* stop, int a) {
    // A nested branching is passed over from its open bar to its lowest close bar, so only the
    // open bar's width stands for it. When stop is not on the walked path, the walk runs to the
    // end of the sequence.
    while (from && from != stop) {
        a = std::max(a, from->width());
        if (OpenItem* open = from->asOpen())
            from = open->lowestClose();
        else
            from = from->firstSuccessor().get();
    }
    return a;
}

bool lessInGridOrder(const ModelItem& a, const ModelItem& b) {
    const int rowA = a.row();
    const int rowB = b.row();
    return rowA < rowB || (rowA == rowB && a.column() < b.column());
}

// ---- links ----

ModelItem* ModelItem::predecessorAt(int i) const {
    return i >= 0 && i < predecessors_.size() ? predecessors_.at(i) : nullptr;
}

ModelItemPtr ModelItem::successorAt(int i) const {
    return i >= 0 && i < successors_.size() ? successors_.at(i) : ModelItemPtr();
}

void ModelItem::addPredecessor(ModelItem* item) {
    // The branches that join at a bar stand side by side in the order of the engine chart; comparing
    // their places there gives the column order without reading columns, which may be cached from the
    // middle of an edit (or tie, for a branch that is a branching without branches yet).
    insertInChartOrder(predecessors_, item);
}

void ModelItem::insertPredecessor(int index, ModelItem* item) {
    // The index is clamped: a negative index inserts at the front, and one past the end appends.
    predecessors_.insert(std::clamp(index, 0, static_cast<int>(predecessors_.size())), item);
}

void ModelItem::removePredecessor(ModelItem* item) { predecessors_.removeAll(item); }

void ModelItem::replacePredecessor(ModelItem* old, ModelItem* replacement) {
    const int i = predecessors_.indexOf(old);
    // Only the first occurrence is replaced.
    if (i >= 0)
        predecessors_[i] = replacement;
}

void ModelItem::appendSuccessor(const ModelItemPtr& item) { successors_.append(item); }

void ModelItem::insertSuccessor(int index, const ModelItemPtr& item) {
    successors_.insert(std::clamp(index, 0, static_cast<int>(successors_.size())), item);
}

void ModelItem::removeSuccessor(const ModelItem* item) {
    // Erasing drops only the owning references held in this list.
    successors_.erase(std::remove_if(successors_.begin(), successors_.end(),
                                     [item](const ModelItemPtr& entry) { return entry.get() == item; }),
                      successors_.end());
}

void ModelItem::replaceSuccessor(const ModelItem* old, const ModelItemPtr& replacement) {
    const int i = indexOfSuccessor(old);
    // Only the first occurrence is replaced.
    if (i >= 0)
        successors_[i] = replacement;
}

int ModelItem::indexOfSuccessor(const ModelItem* item) const {
    // Items are found by pointer identity, in list order.
    for (int i = 0; i < successors_.size(); ++i)
        if (successors_.at(i).get() == item)
            return i;
    return -1;
}

void ModelItem::clearLinks() {
    predecessors_.clear();
    successors_.clear();
}

namespace {

/// The branch start that the engine is taking out of its branching, and that branching.
const lumgen::sfc::SFCItem* leavingStart = nullptr;
// Both are null outside any LeavingBranch scope.
lumgen::sfc::SFCItem* leavingBranching = nullptr;

} // namespace

// The constructor saves the current pair, so nested guards give back their outer guard's values as
// each one is destroyed, in reverse order.
LeavingBranch::LeavingBranch(const lumgen::sfc::SFCItem* start, lumgen::sfc::SFCItem* branching)
    : previousStart_(leavingStart), previousBranching_(leavingBranching) {
    leavingStart = start;
    leavingBranching = branching;
}

LeavingBranch::~LeavingBranch() {
    leavingStart = previousStart_;
    leavingBranching = previousBranching_;
}

lumgen::sfc::SFCItem* parentInChart(const lumgen::sfc::SFCItem& item) {
    lumgen::sfc::SFCItem* parent = item.getParent();
    // The substitute applies only while the engine parent is null and the item is the guarded
    // start; every other item gets its engine parent unchanged.
    return !parent && &item == leavingStart ? leavingBranching : parent;
}

SFCItemPtr parentOf(const lumgen::sfc::SFCItem& item) {
    lumgen::sfc::SFCItem* parent = parentInChart(item);
    // shared_from_this requires that a shared pointer already owns the parent.
    return parent ? parent->shared_from_this() : SFCItemPtr();
}

bool liesInside(const lumgen::sfc::SFCItem& item, const lumgen::sfc::SFCItem* outer) {
    if (!outer)
        return false;
    // The walk includes the item itself and follows parentInChart, so a guarded leaving start
    // still counts as inside its branching. A null outer gives false.
    for (const lumgen::sfc::SFCItem* current = &item; current; current = parentInChart(*current))
        if (current == outer)
            return true;
    return false;
}

} // namespace model
} // namespace sfc
} // namespace wirebench
