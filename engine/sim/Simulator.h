#pragma once

#include <engine/gen/ProjectVisitor.h>
#include <engine/model/Observer.h>

#include <lumutil/XTime.h>
#include <lumutil/gen/Generator.h>

#include <memory>

namespace lumgen {
namespace model {
class Program;
} // namespace model
namespace sdf {
class Model;
} // namespace sdf
namespace sfc {
class Model;
} // namespace sfc

namespace sim {

class ExecutionState;

namespace session {
class ExecutionSession;
} // namespace session

/// Runs a project's main program in a run's session. Applied to the project (its acceptGenerator)
/// it picks the main program by its kind:
/// - a data-flow program: ProgramStarted (47) with the program, every unit started, then one cycle
///   after another, each followed by the run's wait point and a yield, until the wait point ends the
///   run (ExecutionTerminatedException): every unit is stopped and the exception goes on. Other
///   failures leave the units as they are and go on as well. A data-flow main program never
///   announces ProgramFinished (48).
/// - a sequence chart: the chart stepper (lumgen::sfc::sim::Simulator) joins this simulator's
///   observable as a child, so the run's observers hear its steps; ProgramStarted (47), the chart's
///   run to its end, then ProgramFinished (48) however the run ended. The chart's end throws
///   ExecutionTerminatedException, the normal end of a run.
/// - no program or any other kind: nothing.
///
/// The simulator is an observable: the run adds it as a child of the execution, so the execution's
/// observers hear 47 and 48 (source this simulator, payload the main program).
class Simulator : public lumutil::gen::Generator,
                  public lumgen::gen::ProjectVisitor,
                  public lumgen::observer::Observable {
public:
    /// The run's state (not owned) with its wait point, the run's session, the main program and the
    /// cycle time of its data-flow cycles.
    Simulator(ExecutionState& state, std::shared_ptr<session::ExecutionSession> session,
              std::shared_ptr<model::Program> program, const util::XTime& cycleTime);
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    void visitProject(const std::shared_ptr<model::Project>& project) override;
    /// Does nothing.
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;

private:
    void runDataFlowProgram(const std::shared_ptr<sdf::Model>& program);
    void runSequenceChart(sfc::Model& chart);
    void announce(lumgen::observer::DataRole role);

    ExecutionState& state_;
    std::shared_ptr<session::ExecutionSession> session_;
    std::shared_ptr<model::Program> program_;
    util::XTime cycleTime_;
};

} // namespace sim
} // namespace lumgen
