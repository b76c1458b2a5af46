#pragma once

#include <editor/project/actions/Action.h>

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
/// Ids: 35 InsertAlternativeBranch, 36 InsertParallelBranch, 37 InsertStepTransition, 38 InsertJump,
/// 39 RemoveItem, 41 SetData. No chart command merges.
class Action : public project::actions::Action {
public:
    Action(Model* model, int id);
    ~Action() override;

    Model* model() const { return model_; }

private:
    Model* model_; // the project that owns the stack holds the model, so it outlives the command
};

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
