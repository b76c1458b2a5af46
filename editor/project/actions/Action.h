#pragma once

#include <QUndoCommand>

namespace wirebench {
namespace project {
namespace actions {

/// The base of every undo command of the editor: a QUndoCommand without parent command that carries
/// its command id (the table is CommandIds.h; the permission rule of the project's undo stack looks at
/// it) and whether commands that merge may take it in. Nothing merges unless a command overrides
/// mergeWith, so two commands with the same id stay two.
///
/// undo and redo are the base's own: they run the command's doUndo and doRedo and count, for the
/// editor as a whole, whether an undo stack is undoing or redoing a command right now (stackRunning).
/// A change that such a command makes reaches observers, and an observer that answers it by pushing
/// a command of its own would corrupt the stack; Owner::push refuses such a push. The first redo
/// that a push runs is the pusher's own work and does not count: commands pushed from inside it are
/// taken (they come before it on the stack).
///
/// Threads: GUI thread only (the counts are not guarded).
class Action : public QUndoCommand {
public:
    Action(int id, bool mergeable);
    ~Action() override;

    /// Runs doUndo.
    void undo() final;
    /// Runs doRedo.
    void redo() final;
    int id() const override { return id_; }
    bool isMergeable() const { return mergeable_; }

    /// Whether an undo stack is running the undo or redo of a command (not the first redo of a push).
    static bool stackRunning();
    /// Marks the coming redo as the first one, run by the push that Owner::push is about to make.
    void setPushing() { pushing_ = true; }

protected:
    /// What the command does and undoes; nothing here.
    virtual void doUndo();
    virtual void doRedo();

private:
    int id_;
    bool mergeable_;
    bool pushing_ = false;
};

} // namespace actions
} // namespace project
} // namespace wirebench
