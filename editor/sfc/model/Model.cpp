/*
 * Keeps the editor's item graph in step with an engine sequence chart and routes reads, writes and
 * change signals by item id and data role. create constructs the model, then init subscribes to
 * the chart's notifications and builds the graph from the root item. Engine items are mapped to
 * editor items through itemFor: an existing registered item is reused, otherwise makeItem builds
 * one by exact class, and a branching also gets a close bar recorded in ownCloses_. Every change
 * goes out through dataChanged, which is forwarded as modelChanged. refresh replays the graph
 * using the depth-first order from shownOrder.
 */
#include <editor/sfc/model/Model.h>

#include <editor/Actions.h>
#include <editor/project/Project.h>
#include <editor/sfc/model/BranchItems.h>
#include <editor/sfc/model/StepItems.h>

#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <QCoreApplication>
#include <QThread>
#include <QUndoCommand>

#include <typeinfo>
#include <vector>

namespace wirebench {
namespace sfc {
namespace model {

namespace roles = lumgen::observer;
using orvek::core::variant::Variant;

// ---- life cycle ----

Model::Model(const ChartPtr& chart, project::Project* project)
    : project::Program(chart, project), sfcModel_(chart), removingItems_(false) {}

Model::~Model() {
    // Successor lists own their items: with every link dropped first, no item releases a long chain
    // of others from inside its own destruction.
    for (const ModelItemPtr& item : made_)
        item->clearLinks();
    registry_.clear();
    ownCloses_.clear();
    activeSteps_.clear();
    sfcModel_.reset();
    initialItem_.reset();
    items_.clear();
    made_.clear();
}

// init runs on the finished object held by the shared_ptr, so its observer registration and the
// graph built from the root work on a fully constructed Model.
std::shared_ptr<Model> Model::create(const ChartPtr& chart, project::Project* project) {
    registerMetaTypes();
    std::shared_ptr<Model> model(new Model(chart, project));
    model->init();
    return model;
}

std::shared_ptr<Model> Model::create(const ChartPtr& chart, const XERCES_CPP_NAMESPACE::DOMElement*,
                                     project::Project* project, const SessionPtr&) {
    return create(chart, project);
}

void Model::init() {
    // on_notify acts on exactly these three roles and ignores any other.
    for (auto role : {roles::ItemRemoved, roles::RootItemChanged, roles::ProtectionChanged})
        sfcModel_->registerObserver(role, this);
    // A chart without a root item leaves initialItem_ empty, so shownOrder and refresh then reach
    // no item.
    if (const SFCItemPtr& root = sfcModel_->getRootItem()) {
        rootItemChanged(root);
        buildSequence(root, initialItem_);
    }
    // Without a project, mode changes are never received and executing marks are not reset.
    if (project())
        QObject::connect(project(), &project::Project::modeChanged, this, &Model::on_project_modeChanged);
    QObject::connect(this, &Model::dataChanged, this, &Model::on_data_changed);
}

// ---- items and roles ----

QVariant Model::data(ModelIndex index, DataRole role) const {
    // The model index is answered before any item lookup; any role other than these two gives an
    // invalid QVariant.
    if (index == modelIndex) {
        if (role == NameRole)
            return QCoreApplication::translate("wirebench::sfc::model::Model", "Main program");
        if (role == ProtectionRole)
            return static_cast<int>(sfcModel_->protection());
        return QVariant();
    }
    // The lookup covers shown items only, so an item that is kept in the registry but hidden
    // answers nothing.
    const ModelItemPtr found = item(index);
    return found ? found->data(role) : QVariant();
}

void Model::setData(ModelIndex index, const QVariant& value, DataRole role) {
    if (index == modelIndex) {
        if (role != ActiveRole)
            return;
        // A copy: an item's change may show or hide items.
        const ItemTable shown = items_;
        for (const auto& entry : shown) {
            // Each item is announced right here with a direct emit rather than through announce,
            // and activeSteps_ is left untouched.
            entry.second->setData(value, ActiveRole);
            emit dataChanged(entry.first, ActiveRole);
        }
        return;
    }
    const ModelItemPtr found = item(index);
    if (!found)
        return;
    if (role == ActiveRole) {
        if (found->type() != InitialStepType && found->type() != StepType)
            return;
        // activeSteps_ is the set that refresh replays; inserting an id that is already there
        // changes nothing.
        if (value.toBool())
            activeSteps_.insert(index);
        else
            activeSteps_.erase(index);
    }
    found->setData(value, role);
    announce(index, role); // a transition re-parsed on another thread comes here too
}

ModelItemPtr Model::item(ModelIndex index) const {
    const auto found = items_.find(index);
    return found == items_.end() ? ModelItemPtr() : found->second;
}

void Model::announce(ModelIndex index, DataRole role) {
    // The queued call runs on the thread that owns this object, so listeners always receive
    // dataChanged there.
    if (QThread::currentThread() == thread()) {
        emit dataChanged(index, role);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, index, role] { emit dataChanged(index, role); }, Qt::QueuedConnection);
}

// ---- commands ----

void Model::push(QUndoCommand* command) {
    Actions::singleton().bindEditActions();
    // Only the listed ids go to the project's undo stack. Every other command is deleted here once
    // its redo has run, so the caller must not touch the pointer after the call.
    switch (command->id()) {
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 41:
        project()->push(command);
        return;
    default:
        command->redo();
        delete command;
    }
}

void Model::refresh() {
    // Position caches are dropped before anything is announced, so each PositionChangedRole below
    // reports a freshly computed place.
    for (const auto& entry : items_)
        entry.second->invalidatePosition();
    emit clearItems();
    // Only items reachable from the initial step are announced again; a shown item outside that
    // walk gets no ItemAddedRole.
    for (ModelItem* item : shownOrder()) {
        emit dataChanged(item->id(), ItemAddedRole);
        emit dataChanged(item->id(), PositionChangedRole);
    }
    // The set is copied because setData inserts into activeSteps_. A recorded id whose item is no
    // longer shown is skipped by setData.
    const std::set<ModelIndex> active = activeSteps_;
    for (ModelIndex index : active)
        setData(index, QVariant(true), ActiveRole);
}

std::vector<ModelItem*> Model::shownOrder() const {
    // A work list instead of recursion, since a chart may hold long sequences. Every item stays alive
    // with the model (made_), so plain pointers do.
    std::vector<ModelItem*> order;
    std::set<const ModelItem*> met;
    std::vector<ModelItem*> work;
    if (initialItem_)
        work.push_back(initialItem_.get());
    while (!work.empty()) {
        ModelItem* current = work.back();
        work.pop_back();
        // The set of visited items ensures each item appears once, even where several branches
        // lead into one close bar.
        if (!met.insert(current).second)
            continue;
        order.push_back(current);
        const QList<ModelItemPtr>& successors = current->successors();
        // Successors are pushed in reverse so the first one is popped first. For successors A, B,
        // C the pushes are C, B, A, so A and everything below it come before B.
        for (int i = successors.size() - 1; i >= 0; --i)
            work.push_back(successors.at(i).get());
    }
    return order;
}

// ---- the items ----

ModelItemPtr Model::registeredItem(const lumgen::sfc::SFCItem* engineItem) const {
    if (!engineItem)
        return nullptr;
    // The registry is keyed by owner; an engine item reached by a plain pointer is owned already.
    const auto found = registry_.find(const_cast<lumgen::sfc::SFCItem*>(engineItem)->shared_from_this());
    return found == registry_.end() ? ModelItemPtr() : found->second;
}

// Any earlier item kept for the same engine item is replaced.
void Model::registerItem(const SFCItemPtr& engineItem, const ModelItemPtr& item) { registry_[engineItem] = item; }

ModelItemPtr Model::itemFor(const SFCItemPtr& engineItem) {
    if (!engineItem)
        return nullptr;
    // A kept item is returned even when it is hidden; showing it is up to the caller.
    if (ModelItemPtr found = registeredItem(engineItem.get()))
        return found;
    const ModelItemPtr made = makeItem(engineItem);
    // An empty result is not registered, so a later call for the same engine item tries again.
    if (made)
        registerItem(engineItem, made);
    return made;
}

ModelItemPtr Model::makeItem(const SFCItemPtr& engineItem) {
    // The comparison is by exact dynamic class: a class derived from one of these matches none of
    // them and gets no item.
    const std::type_info& kind = typeid(*engineItem);
    if (kind == typeid(lumgen::sfc::SFCSimple))
        return StepItem::create(this, engineItem);
    if (kind == typeid(lumgen::sfc::SFCTransition))
        return TransitionItem::create(this, engineItem);
    if (kind == typeid(lumgen::sfc::SFCJump))
        return JumpItem::create(this, engineItem);
    ModelItemPtr open;
    ModelItemPtr close;
    if (kind == typeid(lumgen::sfc::SFCAlternative)) {
        open = AlternativeBranchOpenItem::create(this, engineItem);
        close = AlternativeBranchCloseItem::create(this, engineItem);
    } else if (kind == typeid(lumgen::sfc::SFCParallel)) {
        open = ParallelBranchOpenItem::create(this, engineItem);
        close = ParallelBranchCloseItem::create(this, engineItem);
    } else {
        return nullptr;
    }
    // Only the open bar is returned, and only it is registered by itemFor; the close bar is
    // reachable through ownCloses_.
    pair(open->asOpen(), close);
    ownCloses_[engineItem] = close;
    return open;
}

ModelItemPtr Model::ownClose(const SFCItemPtr& branching) {
    // Any branching that is not parallel is given an alternative close bar.
    const int type = dynamic_cast<const lumgen::sfc::SFCParallel*>(branching.get()) ? ParallelCloseType
                                                                                    : AlternativeCloseType;
    const auto kept = ownCloses_.find(branching);
    if (kept != ownCloses_.end()) {
        // The branching's close bar of before, when nothing holds it any more: a branching that comes back
        // to a close bar of its own is shown with the same bar as before.
        const ModelItemPtr close = kept->second;
        // The old bar is reused only when it has the right kind, is hidden and has no
        // predecessors, successors or paired open bars.
        if (close->type() == type && items_.count(close->id()) == 0 && close->predecessors().isEmpty() &&
            close->successors().isEmpty() && close->asClose()->opens().isEmpty()) {
            addItem(close);
            return close;
        }
    }
    const ModelItemPtr made = CloseItem::create(this, type, branching);
    // The new bar replaces the record, so a later call checks this bar rather than the older one.
    ownCloses_[branching] = made;
    return made;
}

void Model::addItem(const ModelItemPtr& item) {
    // A null item or an id already shown is a no-op, so no duplicate ItemAddedRole is emitted.
    if (!item || items_.count(item->id()) != 0)
        return;
    items_[item->id()] = item;
    emit dataChanged(item->id(), ItemAddedRole);
}

void Model::removeItem(const ModelItem* item) {
    if (!item || items_.count(item->id()) == 0)
        return;
    const ModelIndex index = item->id();
    // ItemRemovedRole is emitted while the item is still shown, so listeners can still read it
    // through data.
    emit dataChanged(index, ItemRemovedRole);
    items_.erase(index);
}

void Model::adopt(const ModelItemPtr& item) { made_.push_back(item); }

// ---- the engine chart's notifications ----

void Model::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                      const Variant& payload) {
    switch (role) {
    case roles::ProtectionChanged:
        // Protection has no item, so the change is announced on the model index, where data
        // returns the chart's protection.
        announce(modelIndex, ProtectionRole);
        return;
    case roles::RootItemChanged: {
        auto* root = dynamic_cast<lumgen::sfc::SFCItem*>(source);
        // A source that is not an engine item gives an empty root.
        rootItemChanged(root ? root->shared_from_this() : SFCItemPtr());
        return;
    }
    case roles::ItemRemoved:
        // A payload that does not hold an engine pointer, or holds an empty one, is ignored.
        if (const auto* removed = payload.get<SFCItemPtr>(); removed && *removed)
            itemRemoved(*removed);
        return;
    default:
        return;
    }
}

// ---- slots ----

void Model::on_project_modeChanged(project::Owner::Mode_t mode) {
    if (mode != project::Owner::Mode_Edit)
        return;
    // The record is cleared first, so a later refresh does not mark any step again.
    activeSteps_.clear();
    setData(modelIndex, QVariant(false), ActiveRole);
}

void Model::on_data_changed(ModelIndex index, DataRole role) { emit modelChanged(this, index, role); }

void Model::on_raiseSDFView(ModelIndex index) {
    const ModelItemPtr found = item(index);
    if (!found)
        return;
    emit raiseSDFView(found);
    const auto* step = dynamic_cast<const lumgen::sfc::SFCSimple*>(found->sfcItem().get());
    // raiseSDFView is emitted for any shown item; ActiveRole is announced only for a simple step
    // that has a subprogram model.
    if (step && step->getSDFModel())
        emit dataChanged(index, ActiveRole);
}

} // namespace model
} // namespace sfc
} // namespace wirebench
