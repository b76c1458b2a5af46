#include <engine/sim/ExecutionThread.h>

#include <engine/gen/Exceptions.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCSimple.h>

#include <lumutil/Exception.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace lumgen {
namespace sim {

ExecutionThread::ExecutionThread(std::shared_ptr<Execution> execution)
    : execution_(std::move(execution)), thread_(std::ref(*execution_)) {}

ExecutionThread::~ExecutionThread() {
    if (thread_.joinable())
        thread_.join();
}

namespace {

/// The data-flow programs a run of the program executes: itself, or the programs of a chart's steps,
/// each once, in the chart's order.
std::vector<std::shared_ptr<sdf::Model>> dataFlowProgramsOf(const std::shared_ptr<model::Program>& program) {
    std::vector<std::shared_ptr<sdf::Model>> programs;
    if (auto dataFlow = std::dynamic_pointer_cast<sdf::Model>(program))
        programs.push_back(std::move(dataFlow));
    else if (const auto* chart = dynamic_cast<const sfc::Model*>(program.get()))
        for (const auto& step : chart->getSFCSimples())
            if (auto stepProgram = step->getSDFModel();
                stepProgram && std::find(programs.begin(), programs.end(), stepProgram) == programs.end())
                programs.push_back(std::move(stepProgram));
    return programs;
}

/// The program, once it is known to be able to run (see SimulationThread).
std::shared_ptr<model::Program> runnable(std::shared_ptr<model::Program> program) {
    if (const auto* chart = dynamic_cast<const sfc::Model*>(program.get()))
        if (const std::string message = chart->unusableConditionMessage(); !message.empty())
            throw util::Exception(message);
    // A data-flow program without a schedule would let the run go on doing nothing.
    for (const auto& dataFlow : dataFlowProgramsOf(program))
        if (const std::string reason = dataFlow->scheduleFailure(); !reason.empty())
            throw gen::ProgramNotScheduledException(dataFlow->getName().toStdString(), reason);
    return program;
}

} // namespace

SimulationThread::SimulationThread(Execution::ProjectPtr project, lumgen::observer::Observer* projectObserver,
                                   std::shared_ptr<model::Program> program, const util::XTime& cycleTime)
    : ExecutionThread(std::make_shared<Simulation>(std::move(project), projectObserver,
                                                   runnable(std::move(program)), cycleTime)) {}

SimulationThread::~SimulationThread() = default;

} // namespace sim
} // namespace lumgen
