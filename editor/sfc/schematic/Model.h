#pragma once

#include <editor/sfc/model/DataRole.h>

#include <QGraphicsScene>
#include <QList>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

class QUndoCommand;

namespace wirebench {
namespace sfc {
namespace model {
class Model;
} // namespace model

namespace schematic {

class ModelItem;

/// The graphics scene of the project's sequence chart: one graphics item per chart item that the chart model
/// shows (StepItem, TransitionItem, JumpItem and the four branch bars), made, placed and deleted as the chart
/// model announces (ItemAddedRole, ItemRemovedRole, PositionChangedRole, clearItems), its own selection of
/// items in the order they were selected, the structural edits that selection allows (possibleActions), and
/// the insert and remove entry points that the chart's tab calls.
///
/// The scene never changes the chart itself: every edit is a chart command handed to the chart model's push;
/// the items follow the model's announcements. Every structural command ends with the model's refresh, which
/// rebuilds all items; the insert entry points select the same ids again afterwards, a removal, undo or redo
/// leaves the selection empty.
///
/// Besides the chart items the scene holds an invisible anchor rectangle just above and left of the origin,
/// so that the scene's item area always includes the origin; it goes with the items when they are cleared.
///
/// Threads: GUI thread only. The chart model's announcements arrive there (the model queues those made on
/// other threads), so the executing steps of a run reach the items as the project marks them on the GUI
/// thread; no item observes the run.
class Model : public QGraphicsScene {
    Q_OBJECT

public:
    /// The structural edit actions (possibleActions).
    enum ActionType {
        InsertStepTransitionBefore = 0,
        InsertStepTransitionAfter = 1,
        InsertAlternativeBranchLeft = 2,
        InsertAlternativeBranchRight = 3,
        InsertParallelBranchLeft = 4,
        InsertParallelBranchRight = 5,
        InsertJumpAfter = 6,
        Remove = 7
    };
    using Ids = QList<model::ModelIndex>;

    /// The scene of the chart model, filled from the model's refresh.
    static std::shared_ptr<Model> create(const std::shared_ptr<model::Model>& model);
    ~Model() override;

    const std::shared_ptr<model::Model>& model() const { return model_; }

    /// The chart model's data and setData (no undo command).
    QVariant data(model::ModelIndex index, model::DataRole role) const;
    void setData(model::ModelIndex index, const QVariant& value, model::DataRole role);

    /// The chart's name (NameRole on the model index).
    QString name() const;
    QString displayName() const { return name(); }
    /// The chart's protection (ProtectionRole on the model index): any, read-only (1), hidden (2).
    bool isProtected() const;
    bool isReadOnly() const;
    bool isHidden() const;

    bool isSelectionEmpty() const { return selection_.isEmpty(); }
    /// The selected graphics items in the order they were selected.
    const QList<ModelItem*>& selection() const { return selection_; }
    /// The graphics item of the id; null without one.
    ModelItem* graphicsItem(model::ModelIndex index) const;
    /// Every graphics item by id.
    const std::map<model::ModelIndex, ModelItem*>& graphicsItems() const { return items_; }

    /// What the selection allows, in the order 2, 3, 4, 5, 0, 1, 6, 7 of the values present; empty for an
    /// empty selection.
    QList<ActionType> possibleActions() const;

    /// The insert entry points: each pushes its command for the selection (no check: the tab offers only
    /// what possibleActions allows) and selects the same ids again.
    void insertStepTransitionBefore();
    void insertStepTransitionAfter();
    void insertAlternativeBranchLeft();
    void insertAlternativeBranchRight();
    /// The new step takes the application's default time slice (model::defaultTimeSlice).
    void insertParallelBranchLeft();
    void insertParallelBranchRight();
    void insertJumpAfter();
    /// Pushes a RemoveItem command for the selection when it allows the removal; nothing otherwise. The
    /// selection is left to the command's refresh, which empties it.
    void remove(bool wholeBranch);
    /// Whether the removal of the selection deletes steps; their ids are appended to `steps`.
    bool willRemoveStepItems(Ids* steps, bool wholeBranch) const;

public slots:
    /// Marks every item unselected, empties the selection and emits selectionChanged.
    void clearSelection();
    /// Selects every item, in id order, and emits selectionChanged.
    void selectAll();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    /// The shortcut of an action of the one selected item ("Go to subprogram" Ctrl+G, "Set timeslice..."
    /// Ctrl+T of a step) triggers it, unless an in-place editor is being edited: the items' actions belong to
    /// no window, so no window's shortcuts reach them. Any other key goes to the focus item.
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_dataChanged(wirebench::sfc::model::ModelIndex index, wirebench::sfc::model::DataRole role);
    /// Deletes every item (the anchor too) and empties the selection.
    void on_clearItems();

private:
    explicit Model(const std::shared_ptr<model::Model>& model);

    void addItem(model::ModelIndex index);
    ModelItem* addStep(model::ModelIndex index);
    ModelItem* addTransition(model::ModelIndex index);
    ModelItem* addJump(model::ModelIndex index);
    ModelItem* addParallelBranchOpen(model::ModelIndex index);
    ModelItem* addParallelBranchClose(model::ModelIndex index);
    ModelItem* addAlternativeBranchOpen(model::ModelIndex index);
    ModelItem* addAlternativeBranchClose(model::ModelIndex index);
    void removeModelItem(model::ModelIndex index);
    /// Deletes every top-level item and forgets the graphics items by id.
    void deleteItems();
    /// The ids of the selected items in grid order (row, then column).
    Ids selectionIndexes() const;
    /// Selects the items of the ids, in order, after clearing the selection.
    void recoverSelection(const Ids& ids);
    /// Pushes the command on the chart model and selects the ids again.
    void pushInsert(QUndoCommand* command, const Ids& ids);
    /// The magnifier is on: presses zoom in the view.
    static bool magnifying();

    std::shared_ptr<model::Model> model_;
    std::map<model::ModelIndex, ModelItem*> items_;
    QList<ModelItem*> selection_;
};

} // namespace schematic
} // namespace sfc
} // namespace wirebench
