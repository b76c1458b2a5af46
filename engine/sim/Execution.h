#pragma once

#include <engine/model/Observer.h>
#include <engine/sim/ExecutionState.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <type_traits>

namespace lumgen {
namespace model {
class Project;
} // namespace model

namespace sim {

/// Enables the constructors that take the project alone: the project class is an observer itself.
template <class P>
using IfProject = std::enable_if_t<std::is_convertible<P*, model::Project*>::value &&
                                       std::is_base_of<lumgen::observer::Observer, P>::value,
                                   int>;

/// The control block of one run: its state, a two-party barrier at which the run thread meets its
/// owner, and the project that runs. The run body is operator() of a subclass; an ExecutionThread
/// runs it.
///
/// The owner (the editor's project or the interpreter) constructs the thread, registers its
/// observers here, meets the run at the barrier (sync), calls start, later terminate, meets the run
/// at the barrier a second time and then destroys the thread object. Observers of the run register
/// here, not on the state: ExecutionStateChanged (53) of the state is passed on with this execution
/// as source. The project is registered here for ExecutionSessionChanged (49), so it hears the run's
/// session being announced and withdrawn.
class Execution : public lumgen::observer::Observable, public lumgen::observer::Observer {
public:
    using ProjectPtr = std::shared_ptr<model::Project>;

    /// Constructs the run over the project, which the execution keeps. `projectObserver` is the
    /// project's own observer part; it is registered here for ExecutionSessionChanged (49). Both
    /// may be null (a run whose session nobody hears). The folder of the project's file becomes
    /// the plug-ins' project directory (plugin::simulation::projectDirectory; empty without a file).
    ///
    /// The observer is passed apart from the project so that this header needs only a declaration
    /// of model::Project; callers that have the whole class use the one-argument constructor.
    Execution(ProjectPtr project, lumgen::observer::Observer* projectObserver);

    /// Constructs the run over a project that is itself an observer (model::Project).
    template <class P, IfProject<P> = 0>
    explicit Execution(const std::shared_ptr<P>& project) : Execution(project, project.get()) {}

    ~Execution() override;
    Execution(const Execution&) = delete;
    Execution& operator=(const Execution&) = delete;

    /// The run body, called on the run thread.
    virtual void operator()() = 0;

    /// Sets the state Running (also when it already is) and logs the Note "Execution state
    /// changed to "running"".
    void start();
    /// Sets the state Suspended: the run thread blocks at its next wait point. Logs "suspended".
    void suspend();
    /// Sets the state Terminated unless it already is, then logs "terminated". Terminating a
    /// terminated run does nothing: of several threads terminating at once, exactly one logs and
    /// notifies.
    void terminate();
    /// Meets the other party at the two-party barrier. The run thread's first call pairs with the
    /// owner's first, its last with the owner's second.
    void sync();
    /// The same, waiting at most `within`: false when the other party did not come in that time,
    /// and this call then counts as not made (a later sync meets the other party as this one would
    /// have). An owner uses it not to wait without end for a run that does not reach the barrier.
    bool sync(std::chrono::milliseconds within);

    ExecutionState::State_t getExecutionState() const;
    const ProjectPtr& getProject() const { return project_; }

    /// Passes ExecutionStateChanged (53) of the state on to this execution's observers, source this
    /// execution; ignores every other role.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

protected:
    ExecutionState& getState() { return state_; }

private:
    void changedTo(ExecutionState::State_t state);
    /// sync, without end when `within` is null.
    bool meet(const std::chrono::milliseconds* within);

    ExecutionState state_;
    ProjectPtr project_;

    // The barrier: parties still missing in this round, and the round counter that releases the
    // waiters of a finished round.
    static unsigned barrierParties() { return 2; }
    std::mutex barrierMutex_;
    std::condition_variable barrierCondition_;
    unsigned missing_;
    unsigned long generation_;
};

} // namespace sim
} // namespace lumgen
