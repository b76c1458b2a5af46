#include <engine/sfc/sim/Simulator.h>

#include <engine/expr/model/BooleanExpression.h>
#include <engine/expr/sim/Simulator.h>
#include <engine/model/Program.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/sim/SimulationGenerators.h>
#include <engine/sdf/sim/session/ExecutionSession.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>
#include <engine/sim/ExecutionState.h>
#include <engine/sim/ExecutionTerminatedException.h>
#include <engine/sim/session/ExecutionSession.h>

#include <lumutil/Log.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

namespace lumgen {
namespace sfc {
namespace sim {

using lumutil::Log;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

/// How long a visit of a step without subprogram takes.
constexpr std::chrono::milliseconds emptyStepSleep{5};

std::shared_ptr<SFCSimple> asStep(const SFCItem::Ptr& item) { return std::dynamic_pointer_cast<SFCSimple>(item); }

} // namespace

Simulator::Simulator(lumgen::sim::ExecutionState* state, RunSessionPtr session)
    : state_(state), session_(std::move(session)) {}

Simulator::~Simulator() = default;

void Simulator::announce(roles::DataRole role, const Variant& payload) { notify(role, this, payload); }

// ---- the walk ----

void Simulator::visitModel(const std::shared_ptr<Model>& chart) {
    const ItemPtr initial = chart ? ItemPtr(chart->getInitialState()) : nullptr;
    if (!initial) {
        Log::singleton() << Log::Error << "Unable to determine initial SFC state!" << '\n';
        return;
    }
    activeSteps_.clear();
    parallelStack_.clear();
    currentItem_ = initial;
    nextItem_.reset();
    try {
        while (currentItem_) {
            {
                lumgen::model::Program::ScopedLock lock;
                if (auto* owner = currentItem_->getSFCParentProgram())
                    owner->getSharedLock(lock, 1);
                visitCurrent();
            }
            if (state_)
                state_->wait();
            std::this_thread::yield();
        }
    } catch (...) {
        leaveAll();
        throw;
    }
    leaveAll();
    throw lumgen::sim::ExecutionTerminatedException();
}

void Simulator::visitCurrent() {
    const ItemPtr item = currentItem_;
    item->acceptGenerator(*this);
    currentItem_ = nextItem_;
}

Simulator::ItemPtr Simulator::successorOf(const SFCItem& item) {
    ItemPtr next = item.getNext();
    const SFCItem* at = &item;
    // A parallel branch ends at its last item: the branching decides what follows.
    while (!next && at->getParent() && !dynamic_cast<const SFCParallel*>(at->getParent())) {
        at = at->getParent();
        next = at->getNext();
    }
    return next;
}

// ---- steps ----

Simulator::Level::iterator Simulator::findActive(const lumgen::model::ProgramRef* step) {
    for (auto it = activeSteps_.begin(); it != activeSteps_.end(); ++it)
        if (it->first.get() == step)
            return it;
    return activeSteps_.end();
}

std::shared_ptr<lumgen::sdf::sim::session::ExecutionSession> Simulator::sessionOf(const ProgramPtr& program) {
    const auto dataFlow = std::dynamic_pointer_cast<sdf::Model>(program);
    if (!dataFlow || !session_)
        return nullptr;
    auto session = session_->getSDFSession(dataFlow);
    // A subprogram that is not among the project's programs gets its session now.
    return session ? session : session_->createSDFSession(dataFlow);
}

void Simulator::enterStep(const StepPtr& step, const ProgramPtr& program) {
    announce(roles::StepEntered, Variant(step));
    if (program) {
        currentSDFSession_ = sessionOf(program);
        // A subprogram that ran before in this run starts from its model values again.
        const auto left = std::find(leftPrograms_.begin(), leftPrograms_.end(), program);
        if (left != leftPrograms_.end()) {
            leftPrograms_.erase(left);
            if (currentSDFSession_)
                currentSDFSession_->reset();
        }
        if (auto dataFlow = std::dynamic_pointer_cast<sdf::Model>(program)) {
            sdf::sim::SimulationStartGenerator start(currentSDFSession_);
            dataFlow->acceptGenerator(start);
        }
        announce(roles::ProgramStarted, Variant(program));
    } else {
        currentSDFSession_ = lumgen::sdf::sim::session::SimulationSession::create(nullptr, session_.get());
    }
}

void Simulator::leaveStep(const StepPtr& step, const ProgramPtr& program) {
    if (program) {
        currentSDFSession_ = sessionOf(program);
        if (auto dataFlow = std::dynamic_pointer_cast<sdf::Model>(program)) {
            sdf::sim::SimulationStopGenerator stop(currentSDFSession_);
            dataFlow->acceptGenerator(stop);
        }
        // Its session keeps the values of its last cycle (the editor shows them after the run) until
        // the subprogram is entered again.
        if (std::find(leftPrograms_.begin(), leftPrograms_.end(), program) == leftPrograms_.end())
            leftPrograms_.push_back(program);
        announce(roles::ProgramFinished, Variant(program));
    }
    announce(roles::StepLeft, Variant(step));
}

bool Simulator::leaveActiveStep(const ItemPtr& item) {
    const auto step = asStep(item);
    if (!step)
        return false;
    const auto it = findActive(step.get());
    if (it != activeSteps_.end()) {
        const auto entry = *it;
        activeSteps_.erase(it);
        leaveStep(entry.first, entry.second);
    }
    return true;
}

void Simulator::leaveLevel() {
    // Taken out first: a step that fails to stop is not stopped a second time.
    Level level;
    level.swap(activeSteps_);
    leaveSteps(level);
}

void Simulator::leaveSteps(const Level& steps) {
    for (const auto& entry : steps)
        leaveStep(entry.first, entry.second);
}

void Simulator::leaveParallel() {
    leaveLevel();
    restoreLevel();
    if (!parallelStack_.empty())
        parallelStack_.pop_back();
}

void Simulator::restoreLevel() {
    if (savedLevels_.empty())
        return;
    activeSteps_ = std::move(savedLevels_.back());
    savedLevels_.pop_back();
}

void Simulator::leaveAll() {
    readDevices_ = true;
    writeDevices_ = true;
    leaveLevel();
    while (!savedLevels_.empty()) {
        restoreLevel();
        leaveLevel();
    }
    parallelStack_.clear();
}

void Simulator::visitSimple(const std::shared_ptr<SFCSimple>& simple) {
    const StepPtr step = simple;
    const ProgramPtr program = simple->getSDFModel();
    auto it = findActive(step.get());
    if (it == activeSteps_.end() || it->second != program) {
        if (it != activeSteps_.end()) {
            // The step's program was exchanged while it ran.
            const auto entry = *it;
            activeSteps_.erase(it);
            leaveStep(entry.first, entry.second);
        }
        announce(roles::ExecutionSessionChanged, Variant(session_));
        enterStep(step, program);
        activeSteps_.emplace_back(step, program);
    }

    if (const auto dataFlow = std::dynamic_pointer_cast<sdf::Model>(program)) {
        currentSDFSession_ = sessionOf(program);
        sdf::sim::SimulationStepGenerator cycle(currentSDFSession_, simple->getTimeSlice());
        dataFlow->acceptStepGenerator(cycle, readDevices_, writeDevices_);
    } else {
        std::this_thread::sleep_for(emptyStepSleep);
    }
    nextItem_ = successorOf(*simple);
}

// ---- transitions, alternatives and jumps ----

bool Simulator::evaluateGuard(const std::shared_ptr<SFCTransition>& transition) {
    const auto expression = transition ? transition->getExpr(nullptr) : nullptr;
    if (!expression)
        return false;
    return expr::sim::Simulator::evaluate(*expression, session_.get());
}

void Simulator::visitTransition(const std::shared_ptr<SFCTransition>& transition) {
    const ItemPtr previous = transition->getPrev();
    const bool heading = headsBranch(*transition, previous);
    if (evaluateGuard(transition)) {
        nextItem_ = successorOf(*transition);
        // Nothing runs before a transition heading a branch: its branching goes on.
        if (!heading)
            leaveBefore(previous, *transition);
        return;
    }
    // A transition heading a branch waits for its guard where it stands; otherwise the item before
    // it (normally a step, which runs another cycle) is visited again.
    if (!previous || heading) {
        nextItem_ = previous ? ItemPtr(transition) : nullptr;
        return;
    }
    nextItem_ = previous;
    restartParallel(previous);
}

void Simulator::visitAlternative(const std::shared_ptr<SFCAlternative>& alternative) {
    std::shared_ptr<SFCTransition> chosen;
    for (const auto& transition : alternative->getTransitions())
        if (evaluateGuard(transition)) {
            chosen = transition;
            break;
        }
    const ItemPtr previous = alternative->getPrev();
    // An alternative heading a branch (of a parallel branching) waits where it stands, as a
    // transition there does: going back would enter the branching again from inside itself.
    const bool heading = headsBranch(*alternative, previous);
    if (!chosen) {
        nextItem_ = heading ? ItemPtr(alternative) : previous;
        if (!heading)
            restartParallel(previous);
        return;
    }
    if (!heading)
        leaveBefore(previous, *alternative);
    nextItem_ = successorOf(*chosen);
}

bool Simulator::headsBranch(const SFCItem& item, const ItemPtr& previous) {
    return previous && previous.get() == item.getParent();
}

void Simulator::leaveBefore(const ItemPtr& previous, const SFCItem& item) {
    if (leaveActiveStep(previous))
        return;
    // After a parallel branching: the last steps of its branches are left; the enclosing level
    // goes on.
    if (std::dynamic_pointer_cast<SFCParallel>(previous)) {
        leaveParallel();
        return;
    }
    // Inside a parallel branching the level holds the active steps of all its branches: only
    // those of the item's own branch are left, the other branches run on.
    int branch = -1;
    const SFCItem::ConstPtr parallel = item.getSFCParentParallel(&branch);
    if (!parallel) {
        leaveLevel();
        return;
    }
    Level left;
    const auto others = std::stable_partition(activeSteps_.begin(), activeSteps_.end(), [&](const auto& entry) {
        const auto* step = dynamic_cast<const SFCSimple*>(entry.first.get());
        int stepBranch = -1;
        return !step || step->getSFCParentParallel(&stepBranch) != parallel || stepBranch != branch;
    });
    left.assign(std::make_move_iterator(others), std::make_move_iterator(activeSteps_.end()));
    activeSteps_.erase(others, activeSteps_.end());
    leaveSteps(left);
}

void Simulator::restartParallel(const ItemPtr& previous) {
    if (!std::dynamic_pointer_cast<SFCParallel>(previous) || parallelStack_.empty())
        return;
    auto& info = *parallelStack_.back().second;
    info.finished.assign(info.currentItems.size(), false);
    info.branchIndex = 0;
}

void Simulator::visitJump(const std::shared_ptr<SFCJump>& jump) { nextItem_ = jump->getJumpDestination(); }

// ---- parallel branchings ----

void Simulator::visitParallel(const std::shared_ptr<SFCParallel>& parallel) {
    std::shared_ptr<CoSimulationInfo> info;
    for (auto it = parallelStack_.rbegin(); it != parallelStack_.rend(); ++it)
        if (it->first == parallel) {
            info = it->second;
            break;
        }
    const std::uint32_t branches = parallel->getNumBranches();
    if (!info) {
        savedLevels_.push_back(std::move(activeSteps_));
        activeSteps_.clear();
        info = std::make_shared<CoSimulationInfo>();
        parallelStack_.emplace_back(parallel, info);
    }

    if (branches == 0) {
        // Nothing runs: the enclosing level goes on with its active steps.
        nextItem_ = parallel->getNext();
        restoreLevel();
        parallelStack_.pop_back();
        return;
    }
    if (info->currentItems.size() != branches) {
        // The branching is entered now, or changed while it ran: its branches start (over).
        info->currentItems.clear();
        for (std::uint32_t k = 0; k < branches; ++k)
            info->currentItems.push_back(parallel->getStartItem(k));
        info->finished.assign(branches, false);
        info->branchIndex = 0;
    }
    const auto index = static_cast<std::uint32_t>(info->branchIndex) % branches;
    readDevices_ = index == 0;
    writeDevices_ = index == branches - 1;

    currentItem_ = info->currentItems[index];
    const ItemPtr visited = currentItem_;
    const bool wasStep = asStep(currentItem_) != nullptr;
    try {
        if (currentItem_)
            visitCurrent();
    } catch (...) {
        readDevices_ = true;
        writeDevices_ = true;
        leaveParallel();
        throw;
    }

    bool allDone = false;
    if (!currentItem_) {
        info->finished[index] = true;
        allDone = index == branches - 1;
        for (const bool finished : info->finished)
            allDone = allDone && finished;
    } else {
        info->currentItems[index] = currentItem_;
    }
    // A branch gives its turn away after its step's cycle, and also when it waits where it stands
    // (at a transition or alternative heading it) or has run past its end after a transition: the
    // other branches may be what it waits for, and they have to get through for the branching to
    // end. A nested parallel branching keeps the turn, since its level is the current one.
    const bool nested = std::dynamic_pointer_cast<SFCParallel>(visited) != nullptr;
    if (wasStep || (!nested && (!currentItem_ || currentItem_ == visited)))
        info->branchIndex = static_cast<std::int32_t>((index + 1) % branches);
    nextItem_ = allDone ? successorOf(*parallel) : ItemPtr(parallel);
    readDevices_ = true;
    writeDevices_ = true;
}

} // namespace sim
} // namespace sfc
} // namespace lumgen
