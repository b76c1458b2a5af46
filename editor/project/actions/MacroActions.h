#pragma once

#include <editor/project/actions/Action.h>

namespace lumgen {
namespace model {
class Program;
} // namespace model
} // namespace lumgen

namespace wirebench {
namespace project {
namespace actions {

// The first and the last command of an undo macro (Project::beginUndoMacro and endUndoMacro). Between
// them the engine program is held in one update, so that a data-flow program is rescheduled once for
// the whole macro, also when the macro is undone (its commands then run backwards inside the same
// bracket). Without program (the device plug-ins' transactions) both do nothing. They have no text.

/// Id 0: redo begins the program's update; undo ends it (with rescheduling).
class BeginUndoMacro : public Action {
public:
    explicit BeginUndoMacro(lumgen::model::Program* program);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    lumgen::model::Program* program_;
};

/// Id 1: redo ends the program's update (rescheduling when `update`); undo begins it again.
class EndUndoMacro : public Action {
public:
    EndUndoMacro(lumgen::model::Program* program, bool update);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    lumgen::model::Program* program_;
    bool update_;
};

} // namespace actions
} // namespace project
} // namespace wirebench
