/*
 * Implements Owner::push, which deletes a command pushed while an undo stack is undoing or redoing
 * and otherwise hands it to the project's stack.
 */
#include <editor/project/Owner.h>

#include <editor/project/actions/Action.h>

#include <QUndoStack>

namespace wirebench {
namespace project {

ExecutionAccess::~ExecutionAccess() = default;

Owner::~Owner() = default;

bool Owner::push(QUndoCommand* command) {
    if (actions::Action::stackRunning()) {
        delete command;
        return false;
    }
    if (auto* action = dynamic_cast<actions::Action*>(command))
        action->setPushing();
    undoStack()->push(command);
    return true;
}

} // namespace project
} // namespace wirebench
