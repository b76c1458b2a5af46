/*
 * Runs a project's program on an engine execution thread and mirrors the run as Qt signals. It
 * also passes variable reads, writes and property access to the run's session. The members thread_
 * and session_ are shared with the run thread and guarded by the project's recursive execution
 * mutex. start makes the thread, passes the barrier and starts the run, and on_notify later stores
 * the session the run publishes. Notifications from the run are posted to news_ and emitted when
 * deliverNews takes them. terminate stops and joins the run, polls the session's history once and
 * returns the project to edit mode.
 */
#include <editor/project/Execution.h>

#include <editor/project/Project.h>

#include <engine/model/Program.h>
#include <engine/model/Project.h>
#include <engine/sim/Execution.h>
#include <engine/sim/ExecutionThread.h>
#include <engine/sim/session/ExecutionSession.h>

#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <orvek/qt/translation/Manager.h>

#include <QPointer>

#include <mutex>

namespace wirebench {
namespace project {

namespace roles = lumgen::observer;
using lumgen::sim::ExecutionState;
using orvek::core::variant::Variant;

// The roles watched on every run; setThread and terminate register and deregister them all
// together.
const lumgen::observer::DataRole Execution::runRoles[6] = {roles::ExecutionSessionChanged, roles::ExecutionStateChanged,
                                                          roles::StepEntered,             roles::StepLeft,
                                                          roles::ProgramStarted,          roles::ProgramFinished};

void registerExecutionMetaTypes() {
    // The static initializer runs once, so every constructor can call this; the names let queued
    // signals carry these types.
    static const bool registered = [] {
        qRegisterMetaType<ExecutionState::State_t>("lumgen::sim::ExecutionState::State_t");
        qRegisterMetaType<std::shared_ptr<lumgen::model::Program>>("std::shared_ptr<lumgen::model::Program>");
        qRegisterMetaType<std::shared_ptr<lumgen::model::ProgramRef>>("std::shared_ptr<lumgen::model::ProgramRef>");
        return true;
    }();
    (void)registered;
}

Execution::Execution(Project* project)
    : project_(project), terminating_(false), runningPending_(false), startAll_(false), news_(this, "deliverNews") {
    registerExecutionMetaTypes();
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Execution::translate);
    // The run's state arrives on this private signal; a Terminated state winds the execution up
    // through on_stateChangedPrivate.
    connect(this, &Execution::stateChangedPrivate, this, &Execution::on_stateChangedPrivate);
}

// Terminating here joins the run thread and deregisters this observer before the object goes away.
Execution::~Execution() { Execution::terminate(); }

std::recursive_mutex& Execution::executionMutex() const { return project_->getExecutionMutex(); }

// The mutex is recursive, so these getters also work from a caller that already holds it.
lumgen::sim::ExecutionThread* Execution::getThread() const {
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    return thread_.get();
}

Execution::SessionPtr Execution::getExecSession() const {
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    return session_;
}

// Takes no lock; read and write call it with the mutex held. A thread alone is not enough, because
// the session arrives later through ExecutionSessionChanged.
bool Execution::isActive() const { return thread_ && session_; }

void Execution::translate() {}

// ---- values ----

Variant Execution::read(const lumgen::model::Variable* variable, lumgen::device::model::DeviceInstance* device) {
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    // Stays empty when no run is active.
    Variant value;
    if (isActive())
        session_->read(variable, value, device);
    return value;
}

void Execution::write(const lumgen::model::Variable* variable, const Variant& value,
                      lumgen::device::model::DeviceInstance* device) {
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    if (isActive())
        session_->write(variable, value, device);
}

Variant Execution::getProperty(const lumgen::model::Variable* variable, const std::string& name,
                               lumgen::device::model::DeviceInstance* device) {
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    Variant value;
    // Needs only a session, not a thread; an absent session or a refusal gives an empty Variant.
    if (session_ && session_->getProperty(variable, name, value, device))
        return value;
    return Variant();
}

bool Execution::setProperty(lumgen::model::Variable* variable, const std::string& name, const Variant& value,
                            lumgen::device::model::DeviceInstance* device) {
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    return session_ && session_->setProperty(variable, name, value, device);
}

Execution::State_t Execution::getState() const {
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    // Without a thread the state counts as Terminated.
    return thread_ ? thread_->getExecution()->getExecutionState() : ExecutionState::Terminated;
}

// ---- control ----

void Execution::start(bool all) {
    // With `all`, the engine project's program reference runs; otherwise the active program runs.
    // Without a program nothing starts.
    startAll_ = all;
    ProgramPtr program;
    if (all) {
        if (const auto& engine = project_->lumgenProject())
            program = engine->getProgramRef();
    } else if (const ProgramPtr& active = project_->activeProgram() ? project_->activeProgram()->program() : nullptr) {
        program = active;
    }
    if (program)
        start(program);
}

void Execution::start(const ProgramPtr& program) {
    bool hasThread;
    {
        std::lock_guard<std::recursive_mutex> lock(executionMutex());
        // The lock is released before createThread, because the new run needs the mutex before it
        // reaches the barrier.
        hasThread = thread_ != nullptr;
    }
    if (!hasThread) {
        std::unique_ptr<lumgen::sim::ExecutionThread> thread;
        try {
            thread = createThread(project_->lumgenProject(), program);
        } catch (const util::Exception& refused) {
            // The program cannot run as it is (a chart condition that cannot be evaluated): nothing starts, and
            // the user is told why.
            lumutil::Log::singleton() << lumutil::Log::Error << refused.what() << '\n';
            return;
        }
        // The run's roles are registered before the barrier is passed.
        setThread(std::move(thread));
        // The new run waits at the barrier until its owner comes; no lock may be held here.
        if (lumgen::sim::ExecutionThread* thread = getThread())
            thread->getExecution()->sync();
    }
    // When a thread already exists, start only starts its run again.
    lumgen::sim::ExecutionThread* thread = getThread();
    if (!thread)
        return;
    thread->getExecution()->start();
    // With a session present, Running is emitted now. Otherwise runningPending_ makes on_notify
    // post Running when the session arrives.
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    if (session_)
        emit stateChanged(ExecutionState::Running);
    else
        runningPending_ = true;
}

void Execution::setThread(std::unique_ptr<lumgen::sim::ExecutionThread> thread) {
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    // The old run's roles are removed first; passing null only removes them.
    if (thread_)
        for (const auto role : runRoles)
            thread_->getExecution()->deregisterObserver(role, this);
    thread_ = std::move(thread);
    if (thread_)
        for (const auto role : runRoles)
            thread_->getExecution()->registerObserver(role, this);
}

void Execution::suspend() {
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    if (!thread_)
        return;
    thread_->getExecution()->suspend();
    // Suspended is emitted at once rather than waiting for the run's own state notification.
    emit stateChanged(ExecutionState::Suspended);
}

void Execution::resume() {
    std::lock_guard<std::recursive_mutex> lock(executionMutex());
    if (!thread_)
        return;
    thread_->getExecution()->start();
    emit stateChanged(ExecutionState::Running);
}

void Execution::terminate() {
    // terminate can be entered again while it runs, for example from a Terminated state delivered
    // during it. The previous flag tells the inner call that it is nested.
    const bool nested = terminating_;
    terminating_ = true;
    std::unique_ptr<lumgen::sim::ExecutionThread> ending;
    bool active;
    {
        std::lock_guard<std::recursive_mutex> lock(executionMutex());
        project_->setMode(Owner::Mode_Edit);
        active = thread_ && thread_->getExecution()->getExecutionState() != ExecutionState::Terminated;
        // The outer call takes any thread; a nested call takes one only while its run has not
        // terminated.
        if (active || (thread_ && !nested))
            ending = std::move(thread_);
    }
    // Waiting for the run happens without the execution mutex: the run takes it when it withdraws its
    // session, which it does before it meets its owner at the barrier.
    if (ending) {
        const auto& run = ending->getExecution();
        if (active) {
            // Deregistered before terminating, so the run's withdrawal of its session does not
            // reach on_notify; session_ is kept until the history is polled below.
            run->deregisterObserver(roles::ExecutionSessionChanged, this);
            run->terminate();
        }
        // Meets the run at its barrier; only after that are the remaining roles dropped and the
        // thread destroyed.
        run->sync();
        for (const auto role : runRoles)
            run->deregisterObserver(role, this);
        ending.reset();
    }
    // Emitted on every call, even when there was no thread.
    emit stateChanged(ExecutionState::Terminated);
    {
        std::lock_guard<std::recursive_mutex> lock(executionMutex());
        // Only the outer call polls the history and drops the session.
        if (!nested && session_) {
            session_->pollHistory();
            session_.reset();
        }
    }
    // Restores the caller's flag, so an outer call still in progress keeps seeing true.
    terminating_ = nested;
}

void Execution::on_stateChangedPrivate(State_t state) {
    // Reached on this object's thread through the private signal, so the run never calls terminate
    // itself.
    if (state == ExecutionState::Terminated)
        terminate();
}

// ---- the run's news, on the run thread ----

void Execution::deliverNews() {
    // The posted items run in the order of the taken vector.
    const std::vector<std::function<void()>> news = news_.take();
    // An item may end the run and with it this execution (its Terminated winds the run up).
    const QPointer<Execution> alive(this);
    for (const auto& item : news) {
        // Checked before each item, because the previous item may have deleted this execution.
        if (!alive)
            return;
        item();
    }
}

void Execution::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                          const Variant& payload) {
    switch (role) {
    case roles::StepEntered:
    case roles::StepLeft:
        // A payload of another type is ignored.
        if (const auto* reference = payload.get<ProgramRefPtr>()) {
            const bool entered = role == roles::StepEntered;
            // The reference is copied into the item, because the payload lives only for this call.
            news_.post([this, entered, reference = *reference] {
                entered ? emit enterProgramRef(reference) : emit leaveProgramRef(reference);
            });
        }
        return;
    case roles::ProgramStarted:
    case roles::ProgramFinished:
        if (const auto* program = payload.get<ProgramPtr>()) {
            const bool started = role == roles::ProgramStarted;
            news_.post([this, started, program = *program] {
                started ? emit enterProgram(program) : emit leaveProgram(program);
            });
        }
        return;
    case roles::ExecutionStateChanged:
        if (const auto* state = payload.get<State_t>())
            news_.post([this, state = *state] { emit stateChangedPrivate(state); });
        return;
    case roles::ExecutionSessionChanged:
        break;
    default:
        return;
    }
    // The payload is either a SessionPtr or empty, which means the session was withdrawn; any
    // other type is ignored.
    const auto* session = payload.get<SessionPtr>();
    if (!session && !payload.isEmpty())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(executionMutex());
        session_ = session ? *session : nullptr;
        // Set by start when the run started before its session existed.
        if (runningPending_) {
            runningPending_ = false;
            news_.post([this] { emit stateChanged(ExecutionState::Running); });
        }
        // A withdrawn session returns the project to edit mode.
        if (!session_)
            project_->setMode(Owner::Mode_Edit);
    }
    // The editor project hears new global variables after the run's session does (it reads their run
    // values). Done without the execution mutex: the engine project's lock is taken here, and the GUI
    // thread takes the two in the other order while it polls.
    if (const auto& engine = project_->lumgenProject()) {
        engine->deregisterObserver(roles::GlobalVariableAdded, project_);
        engine->registerObserver(roles::GlobalVariableAdded, project_);
    }
}

} // namespace project
} // namespace wirebench
