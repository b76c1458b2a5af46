#pragma once

#include <engine/model/Observer.h>

#include <condition_variable>
#include <mutex>

namespace lumgen {
namespace sim {

/// The state of a run and the wait point that the run thread passes after every cycle (or chart
/// item).
///
/// Every change notifies ExecutionStateChanged (53), source this state, payload the new State_t,
/// on the changing thread while that thread holds the state's recursive mutex: observers may read
/// the state again.
class ExecutionState : public lumgen::observer::Observable {
public:
    enum State_t { Running = 0, Suspended = 1, Terminated = 2 };

    explicit ExecutionState(State_t state);
    ~ExecutionState() override;
    ExecutionState(const ExecutionState&) = delete;
    ExecutionState& operator=(const ExecutionState&) = delete;

    /// Stores the state; Running and Terminated wake the run thread sleeping in wait, Suspended
    /// wakes nobody. Then notifies 53.
    void setState(State_t state);
    /// setState unless the state already is `state`, decided and done in one locking of the state's
    /// mutex: of several threads asking at once exactly one changes it. True when this call did.
    bool changeState(State_t state);
    /// Sets the state (notifying as setState does) unless the run has ended; returns whether it set
    /// it. A finished run stays finished: starting or suspending it again changes nothing.
    bool setStateUnlessTerminated(State_t state);
    State_t getState() const;

    /// The wait point: returns at once while running; blocks while suspended and returns when the
    /// run is let go; throws ExecutionTerminatedException when the run is (or becomes) terminated.
    void wait();

    /// The word that the log uses for a state: "running", "suspended", "terminated".
    static const char* word(State_t state);

private:
    State_t state_;
    mutable std::recursive_mutex mutex_;
    std::condition_variable_any condition_;
};

} // namespace sim
} // namespace lumgen
