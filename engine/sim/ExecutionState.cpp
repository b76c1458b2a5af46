#include <engine/sim/ExecutionState.h>

#include <engine/sim/ExecutionTerminatedException.h>

namespace lumgen {
namespace sim {

ExecutionState::ExecutionState(State_t state) : state_(state) {}

ExecutionState::~ExecutionState() = default;

void ExecutionState::setState(State_t state) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    state_ = state;
    // Only the run thread ever waits here.
    if (state != Suspended)
        condition_.notify_one();
    notify(lumgen::observer::ExecutionStateChanged, this, orvek::core::variant::Variant(state));
}

bool ExecutionState::changeState(State_t state) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (state_ == state)
        return false;
    setState(state);
    return true;
}

bool ExecutionState::setStateUnlessTerminated(State_t state) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (state_ == Terminated)
        return false;
    setState(state);
    return true;
}

ExecutionState::State_t ExecutionState::getState() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return state_;
}

void ExecutionState::wait() {
    std::unique_lock<std::recursive_mutex> lock(mutex_);
    // A wake-up while the state is still Suspended (spurious, or a start that a new suspend
    // overtook) keeps the run waiting: a suspended run never goes on by itself.
    condition_.wait(lock, [this] { return state_ != Suspended; });
    if (state_ == Terminated)
        throw ExecutionTerminatedException();
}

const char* ExecutionState::word(State_t state) {
    switch (state) {
    case Running:
        return "running";
    case Suspended:
        return "suspended";
    case Terminated:
        return "terminated";
    }
    return "";
}

} // namespace sim
} // namespace lumgen
