#include <engine/sim/ExecutionThread.h>

#include <functional>

namespace lumgen {
namespace sim {

ExecutionThread::ExecutionThread(std::shared_ptr<Execution> execution)
    : execution_(std::move(execution)), thread_(std::ref(*execution_)) {}

ExecutionThread::~ExecutionThread() {
    if (thread_.joinable())
        thread_.join();
}

SimulationThread::SimulationThread(Execution::ProjectPtr project, lumgen::observer::Observer* projectObserver,
                                   std::shared_ptr<model::Program> program, const util::XTime& cycleTime)
    : ExecutionThread(
          std::make_shared<Simulation>(std::move(project), projectObserver, std::move(program), cycleTime)) {}

SimulationThread::~SimulationThread() = default;

} // namespace sim
} // namespace lumgen
