// Time per unit step of the engine's data-flow cycle, for a Counter feeding N Increment units in a
// chain and in a fan-out (N = 100, 1,000, 10,000), against a plain C++ loop doing the same
// additions. Every unit steps in every cycle. The cycles run back to back on this thread without
// deadlines; the device passes are empty. The engine's figure is the median of five rounds of
// cycles, against the goal of 100 ns per unit step. Then a chain of general units (scale, addition,
// mean filter) with their run-side plug-ins (GeneralChain.h), also the median of five rounds, with its
// ratio to the engine's chain of the nearest size (the goal: at most 1.2).
//
// Usage: bench_unitstep [total unit steps per round, default 3,000,000]

#include "BenchProgram.h"
#include "GeneralChain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// The goal for one unit step, and the rounds whose median is measured.
constexpr double goalNanoseconds = 100.0;
constexpr unsigned rounds = 5;

double nanosecondsPer(Clock::duration elapsed, double count) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / count;
}

/// The same additions as the program: a counter, then each unit adds 1 to its input.
double plainLoop(unsigned units, bench::Shape shape, unsigned cycles, float& sink) {
    std::vector<float> values(units + 1, 0.0f);
    int count = 0;
    const auto begin = Clock::now();
    for (unsigned cycle = 0; cycle < cycles; ++cycle) {
        values[0] = static_cast<float>(++count);
        if (shape == bench::Shape::Chain)
            for (unsigned i = 1; i <= units; ++i)
                values[i] = values[i - 1] + 1.0f;
        else
            for (unsigned i = 1; i <= units; ++i)
                values[i] = values[0] + 1.0f;
        // Keeps the compiler from dropping the work.
        asm volatile("" : : "r"(values.data()) : "memory");
    }
    const auto elapsed = Clock::now() - begin;
    sink += values[units];
    return nanosecondsPer(elapsed, double(cycles) * (units + 1));
}

} // namespace

int main(int argc, char** argv) {
    const double totalSteps = argc > 1 ? std::atof(argv[1]) : 3e6;
    bench::startEngine();
    float sink = 0.0f;
    std::map<unsigned, double> chainFigures;
    std::printf("%-8s %7s %8s %16s %16s %8s  (engine: median of %u rounds, goal %g ns)\n", "shape", "units",
                "cycles", "engine ns/step", "plain ns/step", "ratio", rounds, goalNanoseconds);
    for (bench::Shape shape : {bench::Shape::Chain, bench::Shape::FanOut}) {
        for (unsigned units : {100u, 1000u, 10000u}) {
            bench::Program program(units, shape);
            const unsigned cycles = std::max(20u, static_cast<unsigned>(totalSteps / (units + 1)));
            bench::TimedRun run(program);
            const double engine = run.medianStepTime(rounds, cycles, units + 1);
            if (shape == bench::Shape::Chain)
                chainFigures[units] = engine;

            // Every unit must have stepped in every cycle: the last unit's output tells.
            orvek::core::variant::Variant out;
            const auto& connector = shape == bench::Shape::Chain ? program.last->getOutConnector("out")
                                                                 : program.counter->getOutConnector("count");
            run.run->read(connector.get(), out);
            const float all = float(rounds * cycles + 1);
            const float expected = shape == bench::Shape::Chain ? all + float(units) : all;
            if (out.toFloat() != expected)
                std::fprintf(stderr, "unexpected output %g (expected %g)\n", out.toFloat(), expected);

            const double plain = plainLoop(units, shape, cycles, sink);
            std::printf("%-8s %7u %8u %16.1f %16.2f %8.0f  %s\n", bench::nameOf(shape), units, cycles, engine, plain,
                        engine / plain, engine <= goalNanoseconds ? "meets the goal" : "over the goal");
        }
    }
    bench::benchGeneralChain(totalSteps, rounds, [&chainFigures](unsigned units) {
        // The chain of the nearest size.
        auto nearest = chainFigures.begin();
        for (auto it = chainFigures.begin(); it != chainFigures.end(); ++it)
            if (std::abs(double(it->first) - units) < std::abs(double(nearest->first) - units))
                nearest = it;
        return nearest->second;
    });
    std::fprintf(stderr, "(%g)\n", sink);
    lumgen::singletons_done();
    return 0;
}
