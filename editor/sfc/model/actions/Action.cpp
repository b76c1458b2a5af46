/*
 * Shared machinery for the chart's undo commands: holding the engine chart's exclusive lock,
 * taking item sequences out of the engine chart, linking saved items back in, and refreshing
 * transitions and the model after a structural edit. Removal runs under a guard that keeps the
 * model's removingItems flag set. Relinking is recursive: relinkSequence hands each branching to
 * relinkBranching, which rebuilds its branches through relinkSequence again.
 */
#include <editor/sfc/model/actions/Action.h>

#include <editor/project/Project.h>
#include <editor/sfc/model/Model.h>

#include <engine/sfc/Model.h>
#include <engine/sfc/SFCItem.h>
#include <engine/sfc/SFCTransition.h>

#include <vector>

namespace wirebench {
namespace sfc {
namespace model {
namespace actions {

using lumgen::sfc::SFCComplex;

namespace {

/// Sets the model's removingItems while it exists.
class Removing {
public:
    // The flag is set on construction and cleared on destruction, so it is cleared on every exit
    // path, exceptions included.
    explicit Removing(Model& model) : model_(model) { model_.setRemovingItems(true); }
    ~Removing() { model_.setRemovingItems(false); }
    Removing(const Removing&) = delete;
    Removing& operator=(const Removing&) = delete;

private:
    Model& model_;
};

} // namespace

SFCComplex* asBranching(const SFCItemPtr& item) { return dynamic_cast<SFCComplex*>(item.get()); }

bool startsBranch(const SFCItemPtr& item) {
    return item && item->getParent() && item->getPrev().get() == item->getParent();
}

SFCItemPtr lastOf(SFCItemPtr item) {
    // The walk follows getNext to the end; a null item gives null.
    while (item && item->getNext())
        item = item->getNext();
    return item;
}

// The lock is taken into lock_ here and released when the ChartLock goes out of scope.
Action::ChartLock::ChartLock(Model& model) { model.sfcModel()->getExclusiveLock(lock_); }

Action::Action(Model* model, int id) : project::actions::Action(id, false), model_(model) {}

Action::~Action() = default;

void Action::refreshChart() {
    // The transitions are collected first and refreshed afterwards, so refresh does not run while
    // the model's item map is being walked. The static_cast relies on every TransitionType item
    // holding an SFCTransition.
    std::vector<SFCItemPtr> transitions;
    for (const auto& entry : model_->items())
        if (entry.second->type() == TransitionType)
            transitions.push_back(entry.second->sfcItem());
    for (const SFCItemPtr& transition : transitions)
        static_cast<lumgen::sfc::SFCTransition*>(transition.get())->refresh();
    // The model refreshes only after every transition has re-parsed.
    model_->refresh();
}

bool Action::isEditable(const Model& model) {
    // With no project, editing is not allowed.
    return model.project() && model.project()->getMode() != project::Owner::Mode_Debug;
}

SFCItemPtr Action::engineItem(const Model& model, ModelIndex id) {
    const ModelItemPtr item = model.item(id);
    return item ? item->sfcItem() : nullptr;
}

Action::Items Action::removeSequence(const SFCItemPtr& item) {
    Removing removing(*model_);
    Items removed;
    for (SFCItemPtr current = item; current;) {
        removed.append(current);
        // The successor is read before removal, because removal unlinks the item from its
        // sequence.
        const SFCItemPtr next = current->getNext();
        model_->sfcModel()->removeItem(current);
        current = next;
    }
    return removed;
}

void Action::removeItems(const Items& items) {
    Removing removing(*model_);
    for (const SFCItemPtr& item : items)
        model_->sfcModel()->removeItem(item);
}

void Action::relinkSequence(const SFCItemPtr& first, const Items& items) {
    SFCItemPtr previous = first;
    for (const SFCItemPtr& item : items) {
        // The anchor is already in place, so it is skipped when the list contains it.
        if (item == first)
            continue;
        // A branching goes back in together with its branches, and the next item links behind the
        // branching itself.
        if (asBranching(item))
            relinkBranching(item, previous);
        else
            previous->insertAfter(item);
        previous = item;
    }
}

void Action::relinkBranching(const SFCItemPtr& branching, const SFCItemPtr& after) {
    SFCComplex* complex = asBranching(branching);
    QList<Items> branches;
    // The loop repeats until no branch is left, each pass taking out the items of the current
    // first branch and saving them.
    while (complex->getNumBranches() > 0)
        branches.append(removeSequence(complex->getStartItem(0)));
    bool linked = false;
    for (const Items& branch : branches) {
        // The branching is inserted only once, just before its first branch is appended, so a
        // branching whose branch list is empty never goes back in.
        if (!linked) {
            after->insertAfter(branching);
            linked = true;
        }
        // The branch's first item opens the branch; relinkSequence then links the rest behind it,
        // passing over that first item.
        complex->appendBranch(branch.first());
        relinkSequence(branch.first(), branch);
    }
}

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
