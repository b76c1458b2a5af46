#pragma once

#include <editor/project/Owner.h>

#include <engine/model/Observer.h>
#include <engine/sim/ExecutionState.h>

#include <orvek/qt/Handover.h>

#include <QMetaType>
#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace lumgen {
namespace model {
class Program;
class ProgramRef;
class Project;
} // namespace model
namespace sim {
class ExecutionThread;
namespace session {
class ExecutionSession;
} // namespace session
} // namespace sim
} // namespace lumgen

namespace wirebench {
namespace project {

class Project;

/// One run of a project from the editor: it owns the engine's run thread (with its lumgen::sim::Execution
/// and, once the run announces it, the run's session), starts the main program or the program of the
/// current tab, suspends, resumes and terminates the run, and passes the run's news to the editor as Qt
/// signals. The editor's variables and device dialogs reach the run's values through it (ExecutionAccess).
///
/// The owner's protocol: start (makes the thread, meets it at the barrier, starts the run), suspend and
/// resume any number of times, terminate (ends the run, meets it at the barrier again and joins the
/// thread). A run that ends by itself is wound up the same way: its state Terminated reaches the GUI
/// thread as stateChangedPrivate, which calls terminate. The destructor terminates.
///
/// It observes the run for ExecutionSessionChanged (49), ExecutionStateChanged (53), StepEntered (45),
/// StepLeft (46), ProgramStarted (47) and ProgramFinished (48).
///
/// Threads: start, suspend, resume, terminate, the slots and the signals run on the GUI thread; on_notify on the
/// run thread, which hands its news to the GUI thread through a Handover (delivered by deliverNews).
/// The project's execution mutex (recursive) guards the thread pointer and the session and is held for
/// every access to the run: state, read, write, properties, polling, suspend, resume, start's check for a
/// thread, the session's announcement. It is never held while the GUI thread waits for the run (the
/// barrier, the join), because the run thread takes it when it announces its session. A subclass that
/// has a lock of its own takes it after the execution mutex.
class Execution : public QObject, public lumgen::observer::Observer, public ExecutionAccess {
    Q_OBJECT

public:
    using State_t = lumgen::sim::ExecutionState::State_t;
    using ProgramPtr = std::shared_ptr<lumgen::model::Program>;
    using ProgramRefPtr = std::shared_ptr<lumgen::model::ProgramRef>;
    using SessionPtr = std::shared_ptr<lumgen::sim::session::ExecutionSession>;

    /// An execution of the project (a back link); no run yet.
    explicit Execution(Project* project);
    /// Terminates the run (Execution::terminate).
    ~Execution() override;
    Execution(const Execution&) = delete;
    Execution& operator=(const Execution&) = delete;

    Project* getProject() const { return project_; }
    /// The run thread; null while no run exists.
    lumgen::sim::ExecutionThread* getThread() const;
    /// The run's session; empty until the run announces it and after it withdrew it.
    SessionPtr getExecSession() const;

    // ---- the run's values (ExecutionAccess), each under the execution mutex ----
    /// With a thread and a session, the session's value of the variable; an empty value otherwise.
    orvek::core::variant::Variant read(const lumgen::model::Variable* variable,
                                       lumgen::device::model::DeviceInstance* device) override;
    /// With a thread and a session, hands the value to the session; nothing otherwise.
    void write(const lumgen::model::Variable* variable, const orvek::core::variant::Variant& value,
               lumgen::device::model::DeviceInstance* device) override;
    orvek::core::variant::Variant getProperty(const lumgen::model::Variable* variable, const std::string& name,
                                              lumgen::device::model::DeviceInstance* device) override;
    bool setProperty(lumgen::model::Variable* variable, const std::string& name,
                     const orvek::core::variant::Variant& value,
                     lumgen::device::model::DeviceInstance* device) override;
    /// Terminated without a thread, else the run's state.
    State_t getState() const override;

    // ---- control, on the GUI thread ----
    /// Starts the project's main program (`all`) or the engine program of the project's active program;
    /// nothing without one.
    virtual void start(bool all);
    /// Suspends the run (it blocks at its next wait point) and emits stateChanged(Suspended); nothing
    /// without a thread.
    virtual void suspend();
    /// Lets a suspended run go on and emits stateChanged(Running); nothing without a thread.
    void resume();
    /// Ends the run: the project goes back to editing, a running run is terminated, the thread met at
    /// the barrier and joined; stateChanged(Terminated) is emitted; the session's history is polled a
    /// last time and the session dropped. A call nested in another terminate only ends the run.
    virtual void terminate();

    /// The run's notifications (see the class comment); other roles and payloads of another type are
    /// ignored.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

signals:
    /// The run started, resumed, was suspended or ended (the project's state table follows it).
    void stateChanged(lumgen::sim::ExecutionState::State_t state);
    /// The run's own state as the run thread reports it (connected to on_stateChangedPrivate).
    void stateChangedPrivate(lumgen::sim::ExecutionState::State_t state);
    void enterProgramRef(std::shared_ptr<lumgen::model::ProgramRef> reference);
    void leaveProgramRef(std::shared_ptr<lumgen::model::ProgramRef> reference);
    void enterProgram(std::shared_ptr<lumgen::model::Program> program);
    void leaveProgram(std::shared_ptr<lumgen::model::Program> program);

protected:
    /// Starts the program: makes and installs the run thread when there is none and meets it at the
    /// barrier, then starts (or resumes) the run. stateChanged(Running) is emitted at once when the run's
    /// session is there already, else when it arrives. A program that cannot run (createThread throws) is
    /// logged as an error, and nothing starts.
    virtual void start(const ProgramPtr& program);
    /// Makes the run thread of the program (started, waiting at the barrier); throws util::Exception when
    /// the program cannot run (lumgen::sim::SimulationThread).
    virtual std::unique_ptr<lumgen::sim::ExecutionThread> createThread(
        const std::shared_ptr<lumgen::model::Project>& project, const ProgramPtr& program) = 0;
    /// Whether a thread and a session are there; the caller holds the execution mutex.
    bool isActive() const;
    /// Installs the thread (null: none), moving the registrations with the run to it.
    void setThread(std::unique_ptr<lumgen::sim::ExecutionThread> thread);
    std::recursive_mutex& executionMutex() const;

protected slots:
    /// Nothing to translate.
    void translate();

private slots:
    /// Terminated (from the run thread) winds the run up on the GUI thread.
    void on_stateChangedPrivate(lumgen::sim::ExecutionState::State_t state);
    /// Emits, on the GUI thread, what the run thread queued, in its order.
    void deliverNews();

private:
    /// The roles the execution hears from the run, in the order it registers.
    static const lumgen::observer::DataRole runRoles[6];

    Project* project_;
    std::unique_ptr<lumgen::sim::ExecutionThread> thread_;
    SessionPtr session_;
    bool terminating_;
    bool runningPending_;
    bool startAll_;
    orvek::qt::Handover<std::function<void()>> news_;
};

/// Registers the types that the execution's signals carry between threads.
void registerExecutionMetaTypes();

} // namespace project
} // namespace wirebench

Q_DECLARE_METATYPE(std::shared_ptr<lumgen::model::Program>)
Q_DECLARE_METATYPE(std::shared_ptr<lumgen::model::ProgramRef>)
