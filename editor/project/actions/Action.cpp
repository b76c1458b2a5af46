#include <editor/project/actions/Action.h>

#include <utility>

namespace wirebench {
namespace project {
namespace actions {

namespace {

/// Commands whose undo or redo runs now, and those of them that are the first redo of a push.
int running = 0;
int pushedRuns = 0;

/// Counts one run of a command while it lasts, also when the command throws.
class Run {
public:
    explicit Run(bool pushed) : pushed_(pushed) {
        ++running;
        if (pushed_)
            ++pushedRuns;
    }
    ~Run() {
        --running;
        if (pushed_)
            --pushedRuns;
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

private:
    bool pushed_;
};

} // namespace

Action::Action(int id, bool mergeable) : QUndoCommand(nullptr), id_(id), mergeable_(mergeable) {}

Action::~Action() = default;

void Action::undo() {
    const Run run(false);
    doUndo();
}

void Action::redo() {
    const Run run(std::exchange(pushing_, false));
    doRedo();
}

// A push made inside the first redo of another push is the pusher's; any other run is the stack's.
bool Action::stackRunning() { return running > pushedRuns; }

void Action::doUndo() {}

void Action::doRedo() {}

} // namespace actions
} // namespace project
} // namespace wirebench
