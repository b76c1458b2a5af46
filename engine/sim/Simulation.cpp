#include <engine/sim/Simulation.h>

#include <engine/sim/ExecutionTerminatedException.h>

#include <chrono>
#include <thread>

namespace lumgen {
namespace sim {

Simulation::Simulation(ProjectPtr project, lumgen::observer::Observer* projectObserver,
                       std::shared_ptr<model::Program> program, const util::XTime& cycleTime)
    : Execution(std::move(project), projectObserver), program_(std::move(program)), cycleTime_(cycleTime) {}

Simulation::~Simulation() = default;

void Simulation::operator()() {
    // PLACEHOLDER until the run session exists: this body only keeps the thread's life cycle of a
    // run (both barrier meetings, the wait point once per cycle, the end by termination). It builds
    // no session, starts no device and steps no program.
    sync();
    try {
        for (;;) {
            std::this_thread::sleep_until(std::chrono::steady_clock::now() + cycleTime_.toDuration());
            getState().wait();
            std::this_thread::yield();
        }
    } catch (const ExecutionTerminatedException&) {
    }
    terminate();
    sync();
}

} // namespace sim
} // namespace lumgen
