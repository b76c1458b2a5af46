/*
 * Implements the run's control block. The constructor registers this execution on its
 * ExecutionState, so on_notify forwards each ExecutionStateChanged with the execution as source.
 * start and suspend leave a terminated run alone, terminate changes the state only once, and every
 * change that is made gets logged. Both sync forms share meet, a two-party barrier made of a
 * mutex, a condition variable, a missing count and a round counter.
 */
#include <engine/sim/Execution.h>

#include <engine/model/Project.h>

#include <plugin/simulation/ProjectDirectory.h>

#include <lumutil/Log.h>

#include <filesystem>
#include <system_error>

namespace lumgen {
namespace sim {

using lumutil::Log;

namespace {

/// The absolute folder of the project's file; empty for a project without a file.
std::string folderOf(const model::Project* project) {
    if (!project || project->filename().empty())
        return std::string();
    std::error_code error;
    // The error_code overload reports a failure instead of throwing, and the folder is then empty.
    const std::filesystem::path file = std::filesystem::absolute(project->filename(), error);
    return error ? std::string() : file.parent_path().string();
}

} // namespace

Execution::Execution(ProjectPtr project, lumgen::observer::Observer* projectObserver)
    : state_(ExecutionState::Running), project_(std::move(project)), missing_(barrierParties()), generation_(0) {
    if (projectObserver)
        registerObserver(lumgen::observer::ExecutionSessionChanged, projectObserver);
    // Units that read or write files take relative names below the project's folder.
    plugin::simulation::setProjectDirectory(folderOf(project_.get()));
    state_.registerObserver(lumgen::observer::ExecutionStateChanged, this);
}

Execution::~Execution() = default;

void Execution::start() {
    if (state_.setStateUnlessTerminated(ExecutionState::Running))
        changedTo(ExecutionState::Running);
}

void Execution::suspend() {
    if (state_.setStateUnlessTerminated(ExecutionState::Suspended))
        changedTo(ExecutionState::Suspended);
}

void Execution::terminate() {
    if (state_.changeState(ExecutionState::Terminated))
        changedTo(ExecutionState::Terminated);
}

void Execution::changedTo(ExecutionState::State_t state) {
    Log::singleton() << Log::Note << "Execution state changed to \"" << ExecutionState::word(state) << "\"\n";
}

void Execution::sync() { meet(nullptr); }

bool Execution::sync(std::chrono::milliseconds within) { return meet(&within); }

bool Execution::meet(const std::chrono::milliseconds* within) {
    std::unique_lock<std::mutex> lock(barrierMutex_);
    // Waiters test the round, not missing_, because the last arrival has already refilled missing_
    // by the time they wake.
    const unsigned long generation = generation_;
    // The first caller takes missing_ from 2 to 1 and waits; the second takes it to 0, moves the
    // round from 0 to 1, refills missing_ and wakes the first.
    if (--missing_ == 0) {
        ++generation_;
        missing_ = barrierParties();
        lock.unlock();
        barrierCondition_.notify_all();
        return true;
    }
    const auto roundOver = [this, generation] { return generation_ != generation; };
    if (!within) {
        barrierCondition_.wait(lock, roundOver);
        return true;
    }
    if (barrierCondition_.wait_for(lock, *within, roundOver))
        return true;
    // wait_for returns holding the lock; restoring the count, say from 1 to 2, leaves the round as
    // if this call never came.
    ++missing_; // this party leaves the round it waited in
    return false;
}

ExecutionState::State_t Execution::getExecutionState() const { return state_.getState(); }

void Execution::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                          const orvek::core::variant::Variant& payload) {
    if (role == lumgen::observer::ExecutionStateChanged)
        notify(role, this, payload);
}

} // namespace sim
} // namespace lumgen
