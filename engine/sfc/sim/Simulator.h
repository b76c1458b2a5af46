#pragma once

#include <engine/model/Observer.h>
#include <engine/sfc/gen/SFCVisitor.h>

#include <lumutil/gen/Generator.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace lumgen {
namespace model {
class Program;
class ProgramRef;
} // namespace model
namespace sdf {
namespace sim {
namespace session {
class ExecutionSession;
} // namespace session
} // namespace sim
} // namespace sdf
namespace sim {
class ExecutionState;
namespace session {
class ExecutionSession;
} // namespace session
} // namespace sim

namespace sfc {

class SFCItem;

namespace sim {

/// The chart stepper: runs a sequence chart of a run on the run's thread, item by item, until the
/// walk runs past the last item of the root sequence.
///
/// - A step runs one cycle of its data-flow subprogram with its own time slice per visit (a step
///   without subprogram sleeps 5 ms), then the item after it is visited. Entering a step starts its
///   subprogram's units, leaving it stops them; a step visited again while active keeps its units
///   running. A left subprogram's session keeps the values of its last cycle until the subprogram is
///   entered again, which resets the session first (every unit variable its model value, every port
///   empty): so the values a run ends with are those of its last cycles.
/// - A transition moves on when its guard holds (leaving the step before it), else the step before
///   it runs another cycle. An alternative tests the transitions heading its branches in branch
///   order; the first that holds is taken. A jump continues at its destination.
/// - A parallel branching runs its branches in turn, one step cycle per turn (devices read in the
///   first branch's cycle, written in the last's), until every branch has run past its end; then
///   the item after it (normally a synchronising transition) is visited.
///
/// After every visited item the run's wait point is passed and the thread yields. The chart's end
/// leaves every active step and throws lumgen::sim::ExecutionTerminatedException, which the run
/// treats as its normal end; any exception leaving the walk first leaves every active step.
///
/// Notifications (source this stepper, on the run's thread): ExecutionSessionChanged (49, the run
/// session) and StepEntered (45, the step as lumgen::model::ProgramRef) when a step is entered,
/// ProgramStarted (47) when its subprogram has been started, ProgramFinished (48) when a left step's
/// subprogram has been stopped, StepLeft (46) when a step is left. Programs are announced as
/// shared lumgen::model::Program.
class Simulator : public lumutil::gen::Generator,
                  public gen::SFCVisitor,
                  public lumgen::observer::Observable {
public:
    using ItemPtr = std::shared_ptr<SFCItem>;
    using StepPtr = std::shared_ptr<lumgen::model::ProgramRef>;
    using ProgramPtr = std::shared_ptr<lumgen::model::Program>;
    using RunSessionPtr = std::shared_ptr<lumgen::sim::session::ExecutionSession>;

    /// The progress of one parallel branching: whose turn it is, where each branch stands and which
    /// branches have run past their end.
    struct CoSimulationInfo {
        std::int32_t branchIndex = 0;
        std::vector<ItemPtr> currentItems;
        std::vector<bool> finished;
    };

    /// The run's state (its wait point; not owned) and the run's session.
    Simulator(lumgen::sim::ExecutionState* state, RunSessionPtr session);
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    /// Runs the chart to its end (see the class). A chart without a step logs the error "Unable to
    /// determine initial SFC state!" and returns.
    void visitModel(const std::shared_ptr<Model>& chart) override;
    void visitSimple(const std::shared_ptr<SFCSimple>& step) override;
    void visitTransition(const std::shared_ptr<SFCTransition>& transition) override;
    void visitJump(const std::shared_ptr<SFCJump>& jump) override;
    void visitParallel(const std::shared_ptr<SFCParallel>& parallel) override;
    void visitAlternative(const std::shared_ptr<SFCAlternative>& alternative) override;

    /// Whether the transition's condition holds now, with the run's values. A condition without a
    /// usable expression is false.
    bool evaluateGuard(const std::shared_ptr<SFCTransition>& transition);

    /// The session of the subprogram last entered, left or stepped.
    const std::shared_ptr<lumgen::sdf::sim::session::ExecutionSession>& getCurrentSDFSession() const {
        return currentSDFSession_;
    }

private:
    /// The active steps of one level with the subprograms started for them, in the order they
    /// were entered.
    using Level = std::vector<std::pair<StepPtr, ProgramPtr>>;
    using ParallelEntry = std::pair<std::shared_ptr<SFCParallel>, std::shared_ptr<CoSimulationInfo>>;

    void visitCurrent();
    /// The item after the item: its successor, else (at the end of an alternative's branch) the
    /// successor of the enclosing branching; empty at the end of the root sequence and at the end
    /// of a parallel branch.
    static ItemPtr successorOf(const SFCItem& item);
    void enterStep(const StepPtr& step, const ProgramPtr& program);
    void leaveStep(const StepPtr& step, const ProgramPtr& program);
    /// Leaves the item when it is an active step of the current level (true), else nothing.
    bool leaveActiveStep(const ItemPtr& item);
    /// Whether the item is the first of a branch (its predecessor is its branching).
    static bool headsBranch(const SFCItem& item, const ItemPtr& previous);
    /// What a transition or alternative (`item`) that holds leaves: the step before it; after a
    /// parallel branching that branching's level, which gives way to the enclosing one; after any
    /// other item the active steps of the level, only those of the item's own branch when the item
    /// lies in a branch of a parallel branching.
    void leaveBefore(const ItemPtr& previous, const SFCItem& item);
    /// Before a parallel branching whose successor does not hold yet: its branches run another
    /// pass from the first branch on.
    void restartParallel(const ItemPtr& previous);
    void leaveLevel();
    /// Leaves the level of the innermost parallel branching; the enclosing level is current again.
    void leaveParallel();
    /// leaveStep for each of the steps, in their order.
    void leaveSteps(const Level& steps);
    void leaveAll();
    /// The innermost saved level becomes the current level again.
    void restoreLevel();
    Level::iterator findActive(const lumgen::model::ProgramRef* step);
    /// The program's session in the run (made when the run has none).
    std::shared_ptr<lumgen::sdf::sim::session::ExecutionSession> sessionOf(const ProgramPtr& program);
    void announce(lumgen::observer::DataRole role, const orvek::core::variant::Variant& payload);

    lumgen::sim::ExecutionState* state_;
    ItemPtr currentItem_;
    ItemPtr nextItem_;
    RunSessionPtr session_;
    std::shared_ptr<lumgen::sdf::sim::session::ExecutionSession> currentSDFSession_;
    Level activeSteps_;
    std::vector<Level> savedLevels_;
    std::vector<ParallelEntry> parallelStack_;
    /// The subprograms left in this run: their sessions are reset when they are entered again.
    std::vector<ProgramPtr> leftPrograms_;
    bool readDevices_ = true;
    bool writeDevices_ = true;
};

} // namespace sim
} // namespace sfc
} // namespace lumgen
