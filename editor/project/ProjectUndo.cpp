// The editor project's undo stack: undo macros, the counted switch of undo and redo, and the rule that
// refuses undoing or redoing structural device commands while a program runs.

#include <editor/project/Project.h>
#include <editor/project/actions/Action.h>
#include <editor/project/actions/CommandIds.h>
#include <editor/project/actions/MacroActions.h>

#include <QAction>
#include <QUndoStack>

namespace wirebench {
namespace project {

namespace {

/// The commands whose undo and redo a run refuses: adding and removing devices, their unit variants
/// and their dynamic variables.
bool refusedWhileRunning(int id) {
    switch (id) {
    case actions::ids::AddDeviceInstance:
    case actions::ids::RemoveDeviceInstance:
    case actions::ids::AddDeviceDynamicActorVariant:
    case actions::ids::RemoveDeviceDynamicActorVariant:
    case actions::ids::AddDeviceDynamicVariable:
    case actions::ids::RemoveDeviceDynamicVariable:
    case actions::ids::RenameDeviceDynamicVariable:
        return true;
    default:
        return false;
    }
}

} // namespace

void Project::beginUndoMacro(lumgen::model::Program* program, const QString& text) {
    // A macro opened from a notification of a command the stack is running would be its own entry.
    const bool leftOut = actions::Action::stackRunning();
    macrosLeftOut_.push_back(leftOut);
    if (leftOut)
        return;
    undoStack_->beginMacro(text);
    push(new actions::BeginUndoMacro(program));
}

void Project::endUndoMacro(lumgen::model::Program* program, bool update) {
    const bool leftOut = macrosLeftOut_.empty() || macrosLeftOut_.back();
    if (!macrosLeftOut_.empty())
        macrosLeftOut_.pop_back();
    if (leftOut)
        return;
    push(new actions::EndUndoMacro(program, update));
    undoStack_->endMacro();
}

void Project::setUndoRedoEnabled(bool enabled) {
    if (!enabled) {
        if (undoDisabled_++ == 0) {
            for (QAction* action : {undoAction_, redoAction_}) {
                action->setEnabled(false);
                action->setToolTip(QString());
            }
        }
        return;
    }
    if (undoDisabled_ == 0 || --undoDisabled_ != 0)
        return;
    undoAction_->setEnabled(undoStack_->canUndo());
    redoAction_->setEnabled(undoStack_->canRedo());
    undoAction_->setToolTip(QString());
    redoAction_->setToolTip(QString());
    on_undoStack_indexChanged(undoStack_->index());
}

bool Project::isActionPermitted(const QUndoCommand* command, QString* reason) const {
    if (undoDisabled_ > 0) {
        *reason = tr("Action is currently not permitted");
        return false;
    }
    if (!command)
        return true;
    if (getMode() == Mode_Run && refusedWhileRunning(command->id())) {
        *reason = tr("Action not permitted while program is running");
        return false;
    }
    for (int i = 0; i < command->childCount(); ++i)
        if (!isActionPermitted(command->child(i), reason))
            return false;
    return true;
}

bool Project::isActionPermitted(int index, QString* reason) const {
    return isActionPermitted(undoStack_->command(index), reason);
}

void Project::applyPermission(QAction* action, const QUndoCommand* command, bool possible) {
    QString reason;
    if (isActionPermitted(command, &reason)) {
        action->setEnabled(undoDisabled_ == 0 && possible);
        action->setToolTip(QString());
    } else {
        action->setEnabled(false);
        action->setToolTip(reason);
    }
}

void Project::on_undoStack_indexChanged(int index) {
    applyPermission(redoAction_, undoStack_->command(index), undoStack_->canRedo());
    applyPermission(undoAction_, undoStack_->command(index - 1), undoStack_->canUndo());
}

} // namespace project
} // namespace wirebench
