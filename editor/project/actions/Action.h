#pragma once

#include <QUndoCommand>

namespace wirebench {
namespace project {
namespace actions {

/// The base of every undo command of the editor: a QUndoCommand without parent command that carries
/// its command id (the permission rule of the project's undo stack looks at it) and whether commands
/// that merge may take it in. Undo and redo do nothing here, and nothing merges.
class Action : public QUndoCommand {
public:
    Action(int id, bool mergeable);
    ~Action() override;

    int id() const override { return id_; }
    bool isMergeable() const { return mergeable_; }

private:
    int id_;
    bool mergeable_;
};

} // namespace actions
} // namespace project
} // namespace wirebench
