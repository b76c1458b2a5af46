/*
 * Brackets an undo macro: the begin command's redo and the end command's undo open the program's
 * update, and the other two close it, so each direction of the macro runs inside one update.
 */
#include <editor/project/actions/MacroActions.h>

#include <editor/project/actions/CommandIds.h>

#include <engine/model/Program.h>

namespace wirebench {
namespace project {
namespace actions {

BeginUndoMacro::BeginUndoMacro(lumgen::model::Program* program)
    : Action(ids::BeginUndoMacro, false), program_(program) {}

void BeginUndoMacro::doRedo() {
    if (program_)
        program_->beginUpdate();
}

// This is the last step when the macro is undone, and it always reschedules, whatever `update`
// EndUndoMacro was given.
void BeginUndoMacro::doUndo() {
    if (program_)
        program_->endUpdate(true);
}

EndUndoMacro::EndUndoMacro(lumgen::model::Program* program, bool update)
    : Action(ids::EndUndoMacro, false), program_(program), update_(update) {}

void EndUndoMacro::doRedo() {
    if (program_)
        program_->endUpdate(update_);
}

void EndUndoMacro::doUndo() {
    if (program_)
        program_->beginUpdate();
}

} // namespace actions
} // namespace project
} // namespace wirebench
