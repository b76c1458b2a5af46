/*
 * Builds and keeps one graphics item per chart item from the chart model's announcements. create
 * connects dataChanged and clearItems before the model's refresh, so the refresh's ItemAddedRole
 * calls go through addItem and fill items_; every other role is handed to the item of its id. The
 * scene keeps its own selection list apart from Qt's selection flags. That list becomes
 * grid-ordered ids for the chart commands and is rebuilt by id after an insert, since the graphics
 * items behind those ids may have been replaced by then.
 */
#include <editor/sfc/schematic/Model.h>

#include <editor/Actions.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/actions/InsertActions.h>
#include <editor/sfc/model/actions/InsertBranch.h>
#include <editor/sfc/model/actions/RemoveItem.h>
#include <editor/sfc/schematic/ItemEditors.h>
#include <editor/sfc/schematic/Items.h>

#include <lumutil/XTime.h>

#include <QAction>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPen>

#include <algorithm>

namespace wirebench {
namespace sfc {
namespace schematic {

namespace actions = model::actions;

Model::Model(const std::shared_ptr<model::Model>& model) : QGraphicsScene(nullptr), model_(model) {}

Model::~Model() {
    // The items read the scene while they go; they go first.
    disconnect(model_.get(), nullptr, this, nullptr);
    // Emptied directly rather than through clearSelection, so no selectionChanged is emitted and
    // no item is marked while the scene goes; deleteItems then deletes the items before the
    // QGraphicsScene base is destroyed.
    selection_.clear();
    deleteItems();
}

std::shared_ptr<Model> Model::create(const std::shared_ptr<model::Model>& model) {
    // The constructor is private, so every scene goes through create; the connections are made
    // before refresh so that the refresh's announcements build the items.
    std::shared_ptr<Model> scene(new Model(model));
    connect(model.get(), &model::Model::dataChanged, scene.get(), &Model::on_dataChanged);
    connect(model.get(), &model::Model::clearItems, scene.get(), &Model::on_clearItems);
    model->refresh();
    // Added with the base's addItem, since Model::addItem(ModelIndex) hides it. The anchor is not
    // in items_, so it is never selected or found by id, but deleteItems deletes it as a top-level
    // item.
    auto* anchor = new QGraphicsRectItem(-10, -10, 1, 1);
    anchor->setPen(Qt::NoPen);
    scene->QGraphicsScene::addItem(anchor);
    scene->setFocusItem(nullptr, Qt::OtherFocusReason);
    return scene;
}

// ---- data ----

QVariant Model::data(model::ModelIndex index, model::DataRole role) const { return model_->data(index, role); }

void Model::setData(model::ModelIndex index, const QVariant& value, model::DataRole role) {
    model_->setData(index, value, role);
}

QString Model::name() const { return data(model::modelIndex, model::NameRole).toString(); }

// Any non-zero ProtectionRole value counts as protected; 1 and 2 count as read-only and hidden as
// well.
bool Model::isProtected() const { return data(model::modelIndex, model::ProtectionRole).toInt() != 0; }

bool Model::isReadOnly() const { return data(model::modelIndex, model::ProtectionRole).toInt() == 1; }

bool Model::isHidden() const { return data(model::modelIndex, model::ProtectionRole).toInt() == 2; }

ModelItem* Model::graphicsItem(model::ModelIndex index) const {
    const auto found = items_.find(index);
    // Null for an id without a graphics item, such as a chart item of a type addItem does not
    // list.
    return found == items_.end() ? nullptr : found->second;
}

// ---- the chart model's announcements ----

void Model::on_dataChanged(model::ModelIndex index, model::DataRole role) {
    // ItemAddedRole and ItemRemovedRole make or delete the item; every other role,
    // PositionChangedRole included, is read afresh from the model and passed to the item, or
    // ignored for an id without one.
    switch (role) {
    case model::ItemAddedRole:
        addItem(index);
        return;
    case model::ItemRemovedRole:
        removeModelItem(index);
        return;
    default:
        if (ModelItem* item = graphicsItem(index))
            item->dataChanged(data(index, role), role);
        return;
    }
}

void Model::addItem(model::ModelIndex index) {
    ModelItem* item = nullptr;
    // No graphics item is made for an id the model no longer has or for an unlisted type; the
    // views are repainted either way.
    if (model_->item(index)) {
        switch (data(index, model::TypeRole).toInt()) {
        case model::InitialStepType:
        case model::StepType:
            item = addStep(index);
            break;
        case model::TransitionType:
            item = addTransition(index);
            break;
        case model::ParallelOpenType:
            item = addParallelBranchOpen(index);
            break;
        case model::ParallelCloseType:
            item = addParallelBranchClose(index);
            break;
        case model::AlternativeOpenType:
            item = addAlternativeBranchOpen(index);
            break;
        case model::AlternativeCloseType:
            item = addAlternativeBranchClose(index);
            break;
        case model::JumpType:
            item = addJump(index);
            break;
        default:
            break;
        }
    }
    if (item) {
        // An item announced twice keeps one graphics item.
        removeModelItem(index);
        items_[index] = item;
        QGraphicsScene::addItem(item);
    }
    for (QGraphicsView* view : views())
        view->viewport()->update();
}

ModelItem* Model::addStep(model::ModelIndex index) {
    auto* step = new StepItem(this, index);
    // Only steps forward a signal: their subprogram requests reach the chart model's
    // on_raiseSDFView.
    connect(step, &StepItem::raiseSDFView, model_.get(), &model::Model::on_raiseSDFView);
    return step;
}

ModelItem* Model::addTransition(model::ModelIndex index) { return new TransitionItem(this, index); }

ModelItem* Model::addJump(model::ModelIndex index) { return new JumpItem(this, index); }

ModelItem* Model::addParallelBranchOpen(model::ModelIndex index) { return new ParallelBranchOpenItem(this, index); }

ModelItem* Model::addParallelBranchClose(model::ModelIndex index) { return new ParallelBranchCloseItem(this, index); }

ModelItem* Model::addAlternativeBranchOpen(model::ModelIndex index) {
    return new AlternativeBranchOpenItem(this, index);
}

ModelItem* Model::addAlternativeBranchClose(model::ModelIndex index) {
    return new AlternativeBranchCloseItem(this, index);
}

void Model::removeModelItem(model::ModelIndex index) {
    ModelItem* item = graphicsItem(index);
    if (!item)
        return;
    // The whole selection is cleared, not just this item, so selection_ never keeps a pointer to
    // the deleted item; this also emits selectionChanged.
    clearSelection();
    removeItem(item);
    items_.erase(index);
    delete item;
}

void Model::on_clearItems() {
    clearSelection();
    deleteItems();
}

void Model::deleteItems() {
    // Emptied first so that no id still maps to an item being deleted.
    items_.clear();
    // The editors are child items and go with their items; a condition editor that is being edited stands
    // apart from its transition for that time, and its transition deletes it.
    const QList<QGraphicsItem*> all = items(Qt::DescendingOrder);
    // The top-level items are collected before any delete, since each delete changes the scene's
    // item list and takes its children with it; the anchor is among them.
    QList<QGraphicsItem*> topLevel;
    for (QGraphicsItem* item : all)
        if (!item->parentItem() && !dynamic_cast<TransitionItemEditor*>(item))
            topLevel.append(item);
    for (QGraphicsItem* item : topLevel)
        delete item;
}

// ---- selection ----

bool Model::magnifying() { return Actions::singleton().magnifierAction->isChecked(); }

void Model::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // With the magnifier on, a press is neither used for selection nor forwarded.
    if (magnifying())
        return;
    // A press anywhere takes the focus from an in-place editor, except a transition's condition
    // editor, which keeps it.
    if (QGraphicsItem* focused = focusItem(); focused && !dynamic_cast<TransitionItemEditor*>(focused))
        setFocusItem(nullptr, Qt::OtherFocusReason);
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (!control)
        clearSelection();
    // Only the topmost item under the point, tested by shape, counts; a press on a child editor or
    // on the anchor selects nothing, as neither is a ModelItem.
    const QList<QGraphicsItem*> under = items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder);
    if (!under.isEmpty())
        if (auto* item = dynamic_cast<ModelItem*>(under.first())) {
            // Without Ctrl the selection was just emptied, so the pressed item is always added;
            // with Ctrl a press toggles it. Example: a Ctrl-press on a selected step removes it,
            // and a plain press on it leaves it as the only selection.
            if (!item->isMarkedSelected()) {
                selection_.append(item);
                item->markSelected(true);
            } else if (control) {
                selection_.removeAll(item);
                item->markSelected(false);
            }
        }
    // Emitted after every press, whether or not anything changed; the base still gets the press so
    // the editors receive it.
    emit selectionChanged();
    QGraphicsScene::mousePressEvent(event);
}

void Model::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!magnifying())
        QGraphicsScene::mouseMoveEvent(event);
}

void Model::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (!magnifying())
        QGraphicsScene::mouseReleaseEvent(event);
}

void Model::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    if (!magnifying())
        QGraphicsScene::mouseDoubleClickEvent(event);
}

void Model::keyPressEvent(QKeyEvent* event) {
    auto* editing = dynamic_cast<QGraphicsTextItem*>(focusItem());
    // Only with exactly one selected item; an editable text item with the focus keeps its keys for
    // typing.
    if (selection_.size() == 1 && !magnifying() &&
        !(editing && (editing->textInteractionFlags() & Qt::TextEditable))) {
        // Modifiers and key form one sequence, so Ctrl with G gives Ctrl+G, which must match
        // exactly; the first enabled matching action fires and the key goes no further.
        const QKeySequence pressed(static_cast<int>(event->modifiers()) | event->key());
        for (QAction* action : selection_.first()->actions())
            if (action->isEnabled() && !action->shortcut().isEmpty() &&
                action->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
                event->accept();
                action->trigger();
                return;
            }
    }
    QGraphicsScene::keyPressEvent(event);
}

void Model::clearSelection() {
    for (ModelItem* item : selection_)
        item->markSelected(false);
    selection_.clear();
    // Qt's own selection flags are cleared too, as the items are ItemIsSelectable.
    QGraphicsScene::clearSelection();
    emit selectionChanged();
}

void Model::selectAll() {
    selection_.clear();
    QGraphicsScene::clearSelection();
    // items_ is ordered by id, so the selection is in id order; selectionChanged is emitted once
    // at the end.
    for (const auto& entry : items_) {
        entry.second->markSelected(true);
        selection_.append(entry.second);
    }
    emit selectionChanged();
}

Model::Ids Model::selectionIndexes() const {
    QList<model::ModelItemPtr> selected;
    for (ModelItem* item : selection_)
        if (const model::ModelItemPtr chartItem = model_->item(item->id()))
            selected.append(chartItem);
    // stable_sort keeps the selection order among items that lessInGridOrder ranks equal.
    std::stable_sort(selected.begin(), selected.end(),
                     [](const model::ModelItemPtr& a, const model::ModelItemPtr& b) {
                         return model::lessInGridOrder(*a, *b);
                     });
    Ids ids;
    for (const model::ModelItemPtr& item : selected)
        ids.append(item->id());
    return ids;
}

void Model::recoverSelection(const Ids& ids) {
    clearSelection();
    // Ids without a graphics item after the command are skipped; each item is looked up again
    // because the push may have replaced it.
    for (model::ModelIndex index : ids)
        if (ModelItem* item = graphicsItem(index)) {
            selection_.append(item);
            item->markSelected(true);
        }
    emit selectionChanged();
}

// ---- structural edits ----

QList<Model::ActionType> Model::possibleActions() const {
    const Ids ids = selectionIndexes();
    QList<ActionType> possible;
    // The order of these checks fixes the order of the returned list.
    if (actions::InsertBranch::isPossible(model_, ids, model::TransitionType))
        possible << InsertAlternativeBranchLeft << InsertAlternativeBranchRight;
    if (actions::InsertParallelBranch::isPossible(model_, ids))
        possible << InsertParallelBranchLeft << InsertParallelBranchRight;
    // The last argument 0 or 1 picks before or after, as in the insert entry points below.
    if (actions::InsertStepTransition::isPossible(model_, ids, 0))
        possible << InsertStepTransitionBefore;
    if (actions::InsertStepTransition::isPossible(model_, ids, 1))
        possible << InsertStepTransitionAfter;
    if (actions::InsertJump::isPossible(model_, ids))
        possible << InsertJumpAfter;
    if (actions::RemoveItem::isPossible(model_, ids, false))
        possible << Remove;
    return possible;
}

void Model::pushInsert(QUndoCommand* command, const Ids& ids) {
    // The push runs the command; the selection is then rebuilt from ids taken before it.
    model_->push(command);
    recoverSelection(ids);
}

void Model::insertStepTransitionBefore() {
    const Ids ids = selectionIndexes();
    pushInsert(new actions::InsertStepTransition(model_.get(), ids, 0), ids);
}

void Model::insertStepTransitionAfter() {
    const Ids ids = selectionIndexes();
    pushInsert(new actions::InsertStepTransition(model_.get(), ids, 1), ids);
}

void Model::insertAlternativeBranchLeft() {
    const Ids ids = selectionIndexes();
    pushInsert(new actions::InsertAlternativeBranch(model_.get(), ids, 0), ids);
}

void Model::insertAlternativeBranchRight() {
    const Ids ids = selectionIndexes();
    pushInsert(new actions::InsertAlternativeBranch(model_.get(), ids, 1), ids);
}

void Model::insertParallelBranchLeft() {
    const Ids ids = selectionIndexes();
    // The default time slice is passed in seconds; 0 and 1 pick left and right.
    pushInsert(new actions::InsertParallelBranch(model_.get(), ids, 0, model::defaultTimeSlice().toSeconds()), ids);
}

void Model::insertParallelBranchRight() {
    const Ids ids = selectionIndexes();
    pushInsert(new actions::InsertParallelBranch(model_.get(), ids, 1, model::defaultTimeSlice().toSeconds()), ids);
}

void Model::insertJumpAfter() {
    const Ids ids = selectionIndexes();
    pushInsert(new actions::InsertJump(model_.get(), ids), ids);
}

void Model::remove(bool wholeBranch) {
    const Ids ids = selectionIndexes();
    // Checked here, unlike the insert entry points; no selection is recovered afterwards.
    if (actions::RemoveItem::isPossible(model_, ids, wholeBranch))
        model_->push(new actions::RemoveItem(model_.get(), ids, wholeBranch));
}

bool Model::willRemoveStepItems(Ids* steps, bool wholeBranch) const {
    Ids found;
    // The steps are gathered in a local list and then appended, so a null steps pointer only drops
    // them; the result is stepsToRemove's own.
    const bool removes = actions::RemoveItem::stepsToRemove(model_, selectionIndexes(), found, wholeBranch);
    if (steps)
        steps->append(found);
    return removes;
}

} // namespace schematic
} // namespace sfc
} // namespace wirebench
