#include <engine/sim/ExecutionThread.h>

#include <engine/sfc/Model.h>

#include <lumutil/Exception.h>

#include <functional>

namespace lumgen {
namespace sim {

ExecutionThread::ExecutionThread(std::shared_ptr<Execution> execution)
    : execution_(std::move(execution)), thread_(std::ref(*execution_)) {}

ExecutionThread::~ExecutionThread() {
    if (thread_.joinable())
        thread_.join();
}

namespace {

/// The program, once it is known to be able to run (see SimulationThread).
std::shared_ptr<model::Program> runnable(std::shared_ptr<model::Program> program) {
    if (const auto* chart = dynamic_cast<const sfc::Model*>(program.get()))
        if (const std::string message = chart->unusableConditionMessage(); !message.empty())
            throw util::Exception(message);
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
