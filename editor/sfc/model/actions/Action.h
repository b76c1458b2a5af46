#pragma once

#include <editor/project/actions/Action.h>
#include <editor/sfc/model/DataRole.h>
#include <editor/sfc/model/ModelItem.h>

#include <engine/model/Program.h>

#include <QList>

#include <memory>

namespace lumgen {
namespace sfc {
class SFCComplex;
class SFCItem;
} // namespace sfc
} // namespace lumgen

namespace wirebench {
namespace sfc {
namespace model {

class Model;

namespace actions {

/// The base of the chart's undo commands: a project command (project::actions::Action) on the chart
/// model. Chart commands change the engine chart (directly or through the model's engine edits); the
/// chart model follows the engine's notifications, and the structural commands end every redo and
/// undo with the model's refresh. They are handed to the model's push, never to a stack directly.
///
/// A structural command keeps the engine items it makes or moves, so that a later redo or undo links
/// the very same objects again; it takes its decisions from the chart as it stands when it is made or
/// first redone, and relies on the undo stack's order for the chart to be in the state each later
/// redo and undo expects. Each has a static allowed-check (isPossible) that the scene asks before it
/// makes the command; the checks answer false, without a message, in project mode 0.
///
/// Threads: GUI thread. A run reads the chart item by item under shared locks of the chart (or of the
/// parallel branching that runs the item) and releases them between items; a structural command holds
/// the chart's exclusive lock (ChartLock) while it changes the engine chart, so that the run never meets
/// the chart half-changed, and refreshes the model after releasing it.
///
/// Ids: 35 InsertAlternativeBranch, 36 InsertParallelBranch, 37 InsertStepTransition, 38 InsertJump,
/// 39 RemoveItem, 41 SetData. No chart command merges.
class Action : public project::actions::Action {
public:
    using Items = QList<SFCItemPtr>;
    using Ids = QList<ModelIndex>;

    Action(Model* model, int id);
    ~Action() override;

    Model* model() const { return model_; }

protected:
    /// Holds the exclusive lock of the model's engine chart while it exists (re-entrant: the engine's own
    /// edits take it again).
    class ChartLock {
    public:
        explicit ChartLock(Model& model);
        ChartLock(const ChartLock&) = delete;
        ChartLock& operator=(const ChartLock&) = delete;

    private:
        lumgen::model::Program::ScopedLock lock_;
    };

    /// Takes the item and every item after it in its sequence out of the engine chart, one by one
    /// (the model's removingItems set meanwhile); the items, the given one first. On the start item of
    /// a branch this empties the branch, which leaves its branching with its last item.
    Items removeSequence(const SFCItemPtr& item);
    /// Takes the listed items out of the engine chart in list order (removingItems set meanwhile).
    void removeItems(const Items& items);
    /// Links the listed items one after the other behind `first` (which the list may hold too: it is
    /// passed over); a branching goes in with its branches (relinkBranching).
    void relinkSequence(const SFCItemPtr& first, const Items& items);
    /// Puts the branching behind `after` together with its branches in their order, every item of them
    /// linked anew through the engine's insert operations, so that the chart model makes their items
    /// again. A branching without branches is not put in.
    void relinkBranching(const SFCItemPtr& branching, const SFCItemPtr& after);

    /// Ends a structural edit (outside the chart's lock): every transition of the chart parses its condition
    /// again, as the steps before it, whose variables it may name, may have changed; then the model's refresh.
    void refreshChart();

    /// Whether the project is not in mode 0 (structural edits off).
    static bool isEditable(const Model& model);
    /// The engine item of the chart item of the id; empty when the model shows no such item.
    static SFCItemPtr engineItem(const Model& model, ModelIndex id);

private:
    Model* model_; // the project that owns the stack holds the model, so it outlives the command
};

/// The engine item as a branching; null for any other item.
lumgen::sfc::SFCComplex* asBranching(const SFCItemPtr& item);
/// Whether the item begins a branch of its parent branching (its predecessor is its parent).
bool startsBranch(const SFCItemPtr& item);
/// The last item of the item's sequence.
SFCItemPtr lastOf(SFCItemPtr item);

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
