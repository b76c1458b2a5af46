#pragma once

#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/actions/Action.h>

#include <engine/model/UniqueId.h>

#include <map>
#include <memory>

namespace wirebench {
namespace sdf {
namespace model {

class NetItem;

namespace actions {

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
