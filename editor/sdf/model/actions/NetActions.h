#pragma once

#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/actions/Action.h>

#include <engine/model/UniqueId.h>

#include <utility>
#include <vector>

#include <map>
#include <memory>

namespace lumgen {
namespace model {
class Type;
} // namespace model
} // namespace lumgen

namespace wirebench {
namespace sdf {
namespace model {

class ActorItem;
class NetItem;

namespace actions {

/// Id 22: joins an output connector to an input connector with a net ("Add net between "%1" and "%2" in
/// "%3"."; the output's name first). The two connectors may come in either order: the output goes first.
///
/// The first redo asks the model to connect them. When the engine refuses (types that do not fit, an
/// input that carries a net already), it puts a type-cast unit ("Orvek GmbH Type Cast", variant "Type
/// Cast" of the "Generic" device) 50.0 left of the input connector and joins the output to its "source"
/// and its "destination" to the input. The edge into the input then gets the parameters given to the
/// constructor, or keeps what the engine gave it (which the command notes). A connection that cannot be
/// made even so (no cast unit type or variant, a cast net refused) leaves nothing behind: what was made
/// is taken out again and the command holds no net; its undo and redo then change nothing. The reasons
/// go to Qt's debug log ("AddNet::redo | nil == net", "AddNet::redo | no Orvek GmbH Type Cast").
///
/// Later redos put back the same items under the same indexes and edge ids: the cast unit, the net into
/// it (1, 1, 0) and the net into the input with the noted parameters. Undo takes them out in the reverse
/// order, so that every engine list gets them back in their order, and gives the two connected units'
/// templates the types they had before the first redo (joining connectors may choose a template's type).
class AddNet : public Action {
public:
    AddNet(Model* model, const ModelItem::Ptr& first, const ModelItem::Ptr& second);
    /// With the parameters of the edge into the input connector (a pasted net).
    AddNet(Model* model, const ModelItem::Ptr& first, const ModelItem::Ptr& second, unsigned production,
           unsigned consumption, unsigned delay);

    /// The type-cast unit the first redo put in; empty when none was needed.
    const std::shared_ptr<ActorItem>& castUnit() const { return castUnit_; }
    /// The net into the cast unit; empty without cast unit.
    const ModelItem::Ptr& firstNet() const { return firstNet_; }

protected:
    void doRedo() override;
    void doUndo() override;

private:
    /// The first redo; false when no net could be made.
    bool connect();
    /// Joins through a new type-cast unit; false, with everything it made taken out again, on failure.
    bool connectThroughCast();

    ModelItem::Ptr from_;
    ModelItem::Ptr to_;
    /// The templates of the two connectors with the types they stood for before the first redo.
    std::vector<std::pair<std::shared_ptr<lumgen::model::Type>, util::UniqueId<lumgen::model::Type>>> chosenTypes_;
    std::shared_ptr<ActorItem> castUnit_;
    ModelItem::Ptr firstNet_;
    unsigned production_ = 1;
    unsigned consumption_ = 1;
    unsigned delay_ = 0;
    bool parametersGiven_;
    bool done_ = false; // the first redo ran
};

/// Id 33: gives the edge into the input connector the delay that a cycle it closes needs ("Add delay
/// between "%1" and "%2" in "%3"."; the output's name first; connectors in either order): 1 when the
/// edge from the output's unit to the input's unit closes a cycle without delay or is a self loop, else
/// 0 (the engine's determineDelay of the two units). Where a type-cast unit stands between them, the edge
/// changed is the one into the input, and the units asked are still the two connected ones. Every redo
/// keeps the delay the edge had; undo gives it back. Without an edge into the input nothing changes.
class AddDelay : public Action {
public:
    AddDelay(Model* model, const ModelItem::Ptr& first, const ModelItem::Ptr& second);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    ModelItem::Ptr from_;
    ModelItem::Ptr to_;
    unsigned savedDelay_ = 0;
    bool changed_ = false; // the last redo found an edge
};

/// Id 28: removes a net with its edges ("Remove net from "%1"."). The production, consumption and delay
/// of each of its edges are taken when the command is made; undo puts the same net back with them,
/// under the same edge ids.
class RemoveNet : public Action {
public:
    RemoveNet(Model* model, const std::shared_ptr<NetItem>& net);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    Model::EdgeValues production_;
    Model::EdgeValues consumption_;
    Model::EdgeValues delay_;
};

/// Id 34: clears the delays that no cycle needs any more ("Remove delay from "%1"."). Every redo asks the
/// graph anew which edges those are and keeps their delays; undo gives each its delay back.
class RemoveDelay : public Action {
public:
    explicit RemoveDelay(Model* model);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    std::map<Model::EdgeId, unsigned> saved_;
};

} // namespace actions
} // namespace model
} // namespace sdf
} // namespace wirebench
