// Cycle timing of a run: a program of 200 units (a Counter feeding a chain of 199 Increment units)
// runs on the run's own thread with a cycle time of 10 ms for 10 s, as an owner runs it (sync,
// start, terminate, sync). Prints the lateness of each cycle's start against its scheduled start
// (the deadline of the cycle before): median, 99th percentile and maximum, and the overruns.
//
// Usage: bench_cycle [seconds, default 10] [cycle time in ms, default 10] [units, default 200]

#include "BenchProgram.h"
#include "../common/SessionKeeper.h"

#include <engine/sdf/sim/session/ExecutionSession.h>
#include <engine/sim/ExecutionThread.h>
#include <engine/sim/session/ExecutionSession.h>

#include <lumutil/XTime.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

double milliseconds(std::chrono::nanoseconds duration) { return duration.count() / 1e6; }

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double cycleMs = argc > 2 ? std::atof(argv[2]) : 10.0;
    const unsigned units = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 200u;
    bench::startEngine();
    lumutil::Log::singleton().registerReceiver(
        [](lumutil::Log::LogMessageVerbosity, const std::string& text) {
            if (text.rfind("Priority", 0) == 0 || text.rfind("Unable", 0) == 0)
                std::printf("%s\n", text.c_str());
        },
        lumutil::Log::Note);

    lumgen::sim::CycleStatistics statistics;
    {
        // The counter and units - 1 increments in a chain.
        bench::Program program(units > 0 ? units - 1 : 0, bench::Shape::Chain);
        bench::SessionKeeper keeper;
        {
            lumgen::sim::SimulationThread thread(program.project, program.program, util::XTime(cycleMs / 1000.0));
            auto& sim = thread.getSim();
            sim.registerObserver(lumgen::observer::ExecutionSessionChanged, &keeper);
            sim.sync();
            sim.start();
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            sim.terminate();
            sim.sync();
        }
        if (!keeper.kept) {
            std::fprintf(stderr, "the run did not start\n");
            return 1;
        }
        statistics = keeper.kept->getSDFSession(program.program)->getCycleStatistics();
    }
    const auto& lateness = statistics.lateness;
    std::printf("%u units, cycle time %g ms, %g s: %llu cycles, %llu overruns\n", units, cycleMs, seconds,
                static_cast<unsigned long long>(statistics.cycles),
                static_cast<unsigned long long>(statistics.overruns));
    std::printf("lateness of the cycle start: median %.4f ms, 99th percentile %.4f ms, max %.4f ms\n",
                milliseconds(lateness.percentile(0.5)), milliseconds(lateness.percentile(0.99)),
                milliseconds(lateness.max()));
    std::printf("busy time per cycle: mean %.4f ms, max %.4f ms\n",
                statistics.cycles ? milliseconds(statistics.totalBusyTime) / double(statistics.cycles) : 0.0,
                milliseconds(statistics.maxBusyTime));
    lumgen::singletons_done();
    return 0;
}
