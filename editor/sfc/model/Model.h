#pragma once

#include <editor/project/Owner.h>
#include <editor/project/Program.h>
#include <editor/sfc/model/DataRole.h>
#include <editor/sfc/model/ModelItem.h>

#include <QObject>
#include <QString>
#include <QVariant>

#include <xercesc/util/XercesDefs.hpp>

#include <map>
#include <memory>
#include <set>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class QUndoCommand;

namespace lumgen {
namespace gen {
namespace session {
class SerializationIdSession;
} // namespace session
} // namespace gen
namespace sfc {
class Model;
} // namespace sfc
} // namespace lumgen

namespace util {
class XTime;
} // namespace util

namespace wirebench {
namespace sfc {
namespace model {

class OpenItem;
class CloseItem;

/// The time slice of a new step: the application setting "Models/SDF/DefaultTimeSlice" in seconds, or
/// 0.01 s when the setting is absent or no positive number (a zero slice would run the step without
/// pause).
util::XTime defaultTimeSlice();

/// The editor's model of the project's sequence chart (the main program). It keeps one item per
/// engine step, transition and jump and an open and a close bar per engine branching (StepItems.h,
/// BranchItems.h), linked into a graph from the initial step down, from which every item computes its
/// row and column on the chart's grid. The scene, the graphics items, the editors and the commands
/// reach the items only through it: data and setData by item id and data role, and dataChanged.
///
/// Items: `items` are the shown ones by id; an item that leaves them (a merged open bar, a dropped
/// close bar, a removed item) stays in the registry (engine item to item) and in the list of every item
/// made, so that an engine item put back gets its old item, and no back reference dangles, until the
/// model goes. The items of a removed branching leave the shown items with it.
///
/// Observes the engine chart: ItemRemoved (37) runs the removal, RootItemChanged (44) makes the
/// initial step, ProtectionChanged (57) announces ProtectionRole on the model index. The items observe
/// their own engine items. The graph follows the rules of BranchItems.h: bars of one kind merge, and a
/// branching linked as the last element of a branch shares the close bar that ends it.
///
/// Where the engine leaves the chart in a shape the graph cannot follow (a branching as the chart's
/// root item, an item linked in front of an item that has no predecessor other than the initial step,
/// a removed item that was never shown), the model logs an error, leaves that part out and keeps the
/// rest of the graph whole.
///
/// Threads: the GUI thread. The engine chart is edited there only (chart commands, in-place editors,
/// the project), and its notifications arrive synchronously under the chart's lock, so the graph is
/// never touched elsewhere. An announcement made on another thread (a transition's condition parsed
/// again because a global variable changed there) reaches dataChanged queued on the GUI thread.
class Model : public project::Program {
    Q_OBJECT

public:
    using ChartPtr = std::shared_ptr<lumgen::sfc::Model>;
    using SessionPtr = std::shared_ptr<lumgen::gen::session::SerializationIdSession>;
    using ItemTable = std::map<ModelIndex, ModelItemPtr>;

    /// The model of the chart of the project, built from the chart as it stands.
    static std::shared_ptr<Model> create(const ChartPtr& chart, project::Project* project);
    /// The same; the layout element and the session are not read (the project reads the chart's
    /// layout entry itself).
    static std::shared_ptr<Model> create(const ChartPtr& chart, const XERCES_CPP_NAMESPACE::DOMElement* element,
                                         project::Project* project, const SessionPtr& session);
    /// Releases the registry, the marks, the chart, the initial step and the items, in that order.
    ~Model() override;

    const ChartPtr& sfcModel() const { return sfcModel_; }
    const ModelItemPtr& initialItem() const { return initialItem_; }
    /// The shown items by id.
    const ItemTable& items() const { return items_; }
    const std::set<ModelIndex>& activeSteps() const { return activeSteps_; }

    // ---- items and roles ----
    /// On the model index: NameRole "Main program" (translated), ProtectionRole the chart's
    /// protection; otherwise the item's value; invalid for an id without shown item.
    QVariant data(ModelIndex index, DataRole role) const;
    /// ActiveRole on the model index marks every shown item (not recorded as executing); ActiveRole on
    /// an item is taken by steps only and recorded; any other role goes to the item. The model then
    /// announces the role for the item. An id without shown item: nothing.
    void setData(ModelIndex index, const QVariant& value, DataRole role);
    /// The shown item of the id; empty when there is none.
    ModelItemPtr item(ModelIndex index) const;

    // ---- commands ----
    /// Hands a chart command over: one of ids 35 to 39 and 41 goes on the project's undo stack (which
    /// runs its redo); any other runs once and is deleted, leaving no undo entry. The edit actions get
    /// their shortcuts back first.
    void push(QUndoCommand* command);
    /// Announces the whole chart again: clears every position cache, emits clearItems, then for every
    /// item reached from the initial step (depth first, successors in order) ItemAddedRole and
    /// PositionChangedRole, and marks the executing steps again.
    void refresh();
    /// The items reached from the initial step through successors, depth first with the successors in
    /// order, each once: the items refresh announces, in its order.
    std::vector<ModelItem*> shownOrder() const;
    bool removingItems() const { return removingItems_; }
    /// Set by the chart commands while they remove a run of items one by one: adjacent open bars of
    /// one kind are then not merged.
    void setRemovingItems(bool removing) { removingItems_ = removing; }

    /// Makes a new engine step (time slice: defaultTimeSlice) and transition (condition "false") and
    /// links them before or after the selected item (linkStepTransition).
    void insertStepTransition(const ModelItemPtr& selected, bool before, SFCItemPtr& step, SFCItemPtr& transition);
    /// Links the step and the transition: before the selected item they read step, transition, item
    /// (in front of the step that precedes a selected transition, or as the new start of the branch
    /// the item starts; transition, step, item before a transition that follows a branching); after it: item, step, transition (or item, transition, step where the item is
    /// a step that ends its sequence or stands before a branching; after a step's own transition
    /// otherwise).
    void linkStepTransition(const ModelItemPtr& selected, bool before, const SFCItemPtr& step,
                            const SFCItemPtr& transition);
    /// Makes a jump at the end of the selected item's branch (findBranchEnd), with a new transition in
    /// front of it when the branch ends in a step; its destination is the branch end's root step.
    /// Nothing, with everything left empty, when the item's branch has no end that takes a jump.
    void insertJump(const ModelItemPtr& selected, SFCItemPtr& transition, SFCItemPtr& jump, ModelItemPtr& branchEnd);
    /// Links the jump (and the transition, when there is one) after the branch end.
    void linkJump(const ModelItemPtr& selected, const SFCItemPtr& jump, const SFCItemPtr& transition,
                  const ModelItemPtr& branchEnd);

    /// Appends the chart's layout entry "md:sfc" to the parent: "md:sfcmodel" the chart's id in the
    /// session, "md:active" "true" when the chart's tab is the active one.
    void saveLayout(XERCES_CPP_NAMESPACE::DOMElement* parent, const SessionPtr& session, bool active) const;

    // ---- for the items and the graph upkeep ----
    /// The item kept for the engine item, made (with the close bar of a branching) when there is none;
    /// empty for an engine class without items.
    ModelItemPtr itemFor(const SFCItemPtr& engineItem);
    /// The item kept for the engine item; empty when there is none.
    ModelItemPtr registeredItem(const lumgen::sfc::SFCItem* engineItem) const;
    void registerItem(const SFCItemPtr& engineItem, const ModelItemPtr& item);
    /// Shows the item (ItemAddedRole) when it is not shown.
    void addItem(const ModelItemPtr& item);
    /// Hides the item (ItemRemovedRole first) when it is shown.
    void removeItem(const ModelItem* item);
    /// A close bar of the engine branching's own kind, added to the shown items: the one made for it before
    /// when nothing holds that one any more, so that a branching keeps its bar through edits and their undo;
    /// a new one otherwise. (A branching that shared the close bar of a branching of the other kind gets a bar
    /// of its own kind back.)
    ModelItemPtr ownClose(const SFCItemPtr& branching);
    /// Keeps a new item until the model goes (every item's factory calls it).
    void adopt(const ModelItemPtr& item);
    /// Builds the graph of the sequence from the engine item on behind its item.
    void buildSequence(const SFCItemPtr& engineItem, ModelItemPtr item);
    /// An open bar of a branching without branches leads straight to a close bar of its own.
    void linkEmpty(OpenItem* open);
    /// Undoes linkEmpty before the first branch comes.
    void unlinkEmpty(OpenItem* open);
    /// Before an open bar is linked into the graph as its branching enters the chart: the links that the bar,
    /// its close bar and every item inside kept from an earlier time in the chart are dropped, and each
    /// branching inside is paired with its own close bar again, so that the branches are built afresh.
    void enterBranching(const ModelItemPtr& item);
    /// Builds the branches of an engine branching whose open bar has none yet (a branching linked with
    /// its branches in place; the build).
    void buildBranches(const SFCItemPtr& engineItem, const ModelItemPtr& item);
    /// Dissolves the open bar into its predecessor when that is an open bar of the same kind (and, with
    /// `repeat`, that one into its own predecessor again).
    void mergeOpen(ModelItem* item, bool repeat);
    /// Dissolves the close bar into its first successor when that is a close bar of the same kind, and
    /// on down.
    void mergeClose(ModelItem* item);
    /// Brings a dissolved open bar back in front of its branches, below the bar it was merged into: the
    /// open bar of its engine branching's parent, or `parentOpen` when given (a branching that the
    /// engine has taken out of its parent already).
    void unmergeOpen(ModelItem* item, OpenItem* parentOpen = nullptr);
    /// Gives the branching of the open bar a close bar of its own when it shares one with an enclosing
    /// branching: the own bar takes the pairings and predecessors inside the branching and leads to
    /// the shared one. The own bar, or empty when the bar was not shared.
    ModelItemPtr unshareClose(OpenItem* open);
    /// The former initial step, after an item was put in front of the chart's root item: a plain item
    /// of its engine item takes its place behind the new initial step.
    void demoteFormerRoot(ModelItem* former, const ModelItemPtr& initial);
    /// Hides the item, and for an open bar its own close bar and everything in its branches.
    void hide(ModelItem* item);
    /// Hides the items of the branches of a removed branching (not the bars of the branching itself).
    void hideBranches(const lumgen::sfc::SFCItem& branching);
    /// Announces a change of the item's role: dataChanged at once on the model's thread, queued from
    /// any other.
    void announce(ModelIndex index, DataRole role);

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

signals:
    void modelChanged(wirebench::sfc::model::Model* model, wirebench::sfc::model::ModelIndex index,
                      wirebench::sfc::model::DataRole role);
    /// The one channel of changes; ItemAddedRole, ItemRemovedRole and PositionChangedRole carry no
    /// value.
    void dataChanged(wirebench::sfc::model::ModelIndex index, wirebench::sfc::model::DataRole role);
    /// Every item is about to be announced again.
    void clearItems();
    /// The subprogram of the step is to be shown.
    void raiseSDFView(wirebench::sfc::model::ModelItemPtr item);

public slots:
    /// Back to editing (mode 1): no step executes any more; ActiveRole false on every item.
    void on_project_modeChanged(wirebench::project::Owner::Mode_t mode);
    /// Emits modelChanged.
    void on_data_changed(wirebench::sfc::model::ModelIndex index, wirebench::sfc::model::DataRole role);
    /// Emits raiseSDFView for the item, and ActiveRole's announcement when its step has a subprogram.
    void on_raiseSDFView(wirebench::sfc::model::ModelIndex index);

private:
    Model(const ChartPtr& chart, project::Project* project);
    void init();

    /// RootItemChanged (44): the initial step of the new root.
    void rootItemChanged(const SFCItemPtr& root);
    /// ItemRemoved (37): takes the item of the removed engine item out of the graph.
    void itemRemoved(const SFCItemPtr& removed);
    /// The removal of an item without predecessor: the former initial step.
    void removeDetached(ModelItem* item);
    /// The open bar `start` now follows the open bar `open` directly (its branching begins a branch):
    /// it gets its own close bar and joins a bar of its kind (not while removingItems).
    void joinBranchStart(ModelItem* open, ModelItem* start);
    /// A new item for the engine item by its exact class, made even when one is kept already.
    ModelItemPtr makeItem(const SFCItemPtr& engineItem);
    /// Moves every link of `old` over to `replacement`, which takes its place in the graph.
    void transplant(ModelItem* old, const ModelItemPtr& replacement);

    ItemTable items_;
    ModelItemPtr initialItem_;
    ChartPtr sfcModel_;
    std::set<ModelIndex> activeSteps_;
    std::map<SFCItemPtr, ModelItemPtr, std::owner_less<SFCItemPtr>> registry_;
    std::map<SFCItemPtr, ModelItemPtr, std::owner_less<SFCItemPtr>> ownCloses_; // the latest close bar of each branching
    bool removingItems_;
    std::vector<ModelItemPtr> made_;
};

using ModelPtr = std::shared_ptr<Model>;

} // namespace model
} // namespace sfc
} // namespace wirebench

Q_DECLARE_METATYPE(wirebench::sfc::model::ModelItemPtr)
