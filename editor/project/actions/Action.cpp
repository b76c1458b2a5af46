#include <editor/project/actions/Action.h>

namespace wirebench {
namespace project {
namespace actions {

Action::Action(int id, bool mergeable) : QUndoCommand(nullptr), id_(id), mergeable_(mergeable) {}

Action::~Action() = default;

} // namespace actions
} // namespace project
} // namespace wirebench
