// The editor project's runs: the four execution actions, the start that makes the project's simulation,
// the run's news about the programs and chart steps it enters and leaves, and the end of a run whose
// device is lost.

#include <editor/project/Project.h>

#include <editor/project/Device.h>
#include <editor/project/Simulation.h>
#include <editor/project/ViewAccess.h>

#include <engine/model/Program.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sim/session/ExecutionSession.h>

#include <lumutil/Log.h>

#include <QAction>

namespace wirebench {
namespace project {

using lumgen::sim::ExecutionState;

namespace {

/// The period of the refresh of a run's values in the editor, in ms.
constexpr int refreshPeriod = 40;

} // namespace

void Project::disableExecutionActions() {
    for (QAction* action : {startAllAction_, startAction_, suspendAction_, terminateAction_})
        action->setEnabled(false);
}

void Project::on_startAll() {
    startAll_ = true;
    disableExecutionActions();
    start();
}

void Project::on_start() {
    disableExecutionActions();
    startAll_ = false;
    start();
}

void Project::on_suspend() {
    if (!execution_)
        return;
    disableExecutionActions();
    stopRequested_ = true;
    execution_->suspend();
}

void Project::on_resume() {
    if (!execution_)
        return;
    disableExecutionActions();
    stopRequested_ = false;
    execution_->resume();
}

void Project::on_terminate() {
    if (execution_) {
        stopRequested_ = true;
        disableExecutionActions();
        execution_->terminate();
    }
    if (view_)
        view_->setRaiseTabOnModelChange(true);
}

void Project::on_deviceDisconnected() {
    DevicePtr lost;
    for (const DevicePtr& device : devices_)
        if (device.get() == sender())
            lost = device;
    if (!lost || !execution_)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(getExecutionMutex());
        if (execution_->getState() == ExecutionState::Terminated)
            return;
        const auto session = execution_->getExecSession();
        if (!session || !session->getDeviceExecutionSession(lost->deviceInstance()))
            return;
    }
    // Ended without the execution mutex: the run takes it as it withdraws its session.
    lumutil::Log::singleton() << lumutil::Log::Note
                              << "A device has been disconnected. Program will be terminated.\n";
    on_terminate();
}

void Project::start() {
    stopRequested_ = false;
    if (mode_.load() == Mode_Edit) {
        if (execution_) {
            disconnect(execution_.get(), nullptr, this, nullptr);
            execution_.reset();
        }
        if (startMode_ == Mode_Run || startMode_ == Mode_Debug) {
            execution_ = std::make_unique<Simulation>(this, refreshPeriod);
            Execution* execution = execution_.get();
            connect(execution, &Execution::stateChanged, this, &Project::on_executionStateChanged);
            connect(execution, &Execution::enterProgramRef, this, &Project::on_executionEnterProgramRef);
            connect(execution, &Execution::leaveProgramRef, this, &Project::on_executionLeaveProgramRef);
            connect(execution, &Execution::enterProgram, this, &Project::on_executionEnterProgram);
            connect(execution, &Execution::leaveProgram, this, &Project::on_executionLeaveProgram);
            // The view attached at the time the state arrives hears it.
            connect(execution, &Execution::stateChanged, this, [this](ExecutionState::State_t state) {
                if (view_)
                    view_->on_executionStateChanged(state);
            });
        }
    }
    if (!execution_) {
        on_executionStateChanged(executionState_);
        return;
    }
    execution_->start(startAll_);
    // A start that found no program to run leaves the actions as the current state has them.
    if (!execution_->getThread())
        on_executionStateChanged(executionState_);
}

void Project::on_executionEnterProgramRef(std::shared_ptr<lumgen::model::ProgramRef> reference) {
    if (const auto step = std::dynamic_pointer_cast<lumgen::sfc::SFCSimple>(reference))
        setExecutionState(step, true);
}

void Project::on_executionLeaveProgramRef(std::shared_ptr<lumgen::model::ProgramRef> reference) {
    if (const auto step = std::dynamic_pointer_cast<lumgen::sfc::SFCSimple>(reference))
        setExecutionState(step, false);
}

void Project::on_executionEnterProgram(std::shared_ptr<lumgen::model::Program> program) {
    if (!stopRequested_ && view_)
        view_->setTabActive(program, true);
}

void Project::on_executionLeaveProgram(std::shared_ptr<lumgen::model::Program> program) {
    if (!stopRequested_ && view_)
        view_->setTabActive(program, false);
}

} // namespace project
} // namespace wirebench
