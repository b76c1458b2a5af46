#pragma once

// The unit-step benchmark's chain of general units: the Counter of blk_test_sim feeding N triples of a scale
// (y = x + 1), a basic addition (the other summand an unconnected 0) and a mean filter, in a chain, with their run
// sides (blk_math_funcs_scale_sim, blk_math_addition_sim, blk_filter_mean_sim). Every unit steps in every cycle, as
// the counter's value changes in each and every unit passes the change on: the mean filters have the depth 1 (a
// deeper one smooths the ramp's steps away down a long chain within a few cycles, and the addition, which computes
// when its input changes, would then skip cycles).

#include "BenchProgram.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

/// A project whose program "bench" holds the counter and `triples` triples of general units in a chain.
class GeneralChain : public Program {
public:
    explicit GeneralChain(unsigned triples) : Program(0, Shape::Chain) {
        const auto scaleVariant = offer("scale", "Orvek GmbH Vantro Scale");
        const auto additionVariant = offer("addition", "Orvek GmbH Basic Addition");
        const auto meanVariant = offer("mean", "Orvek GmbH Mean Filter");
        const auto& graph = program->getSDFGraph();
        program->beginUpdate();
        auto output = counter->getOutConnector("count");
        for (unsigned i = 0; i < triples; ++i) {
            const std::string number = std::to_string(i);
            auto scale = place(scaleVariant, "scale" + number);
            scale->getInConnector("func")->write(orvek::core::variant::Variant(std::int32_t(2)));
            scale->getInConnector("a")->write(orvek::core::variant::Variant(1.0));
            scale->getInConnector("b")->write(orvek::core::variant::Variant(1.0));
            auto addition = place(additionVariant, "addition" + number);
            auto mean = place(meanVariant, "mean" + number);
            mean->getInConnector("n")->write(orvek::core::variant::Variant(std::int32_t(1)));
            graph->addEdge(output->getActor(), scale, output, scale->getInConnector("x"));
            graph->addEdge(scale, addition, scale->getOutConnector("y"), addition->getInConnector("s1"));
            graph->addEdge(addition, mean, addition->getOutConnector("sum"), mean->getInConnector("in"));
            output = mean->getOutConnector("out");
            last = mean;
        }
        program->endUpdate(true);
        if (!program->getSchedule())
            throw std::runtime_error("the general chain has no schedule");
    }
};

/// Measures the general chain of 33, 333 and 3,333 triples (about 100, 1,000 and 10,000 units) and prints a row
/// each, as the other chains: nanoseconds per unit step over `totalSteps` unit steps, the median of `rounds`
/// rounds, and its ratio to `engineChain(units)`, the engine's own chain of about as many units.
template <class EngineChain>
inline void benchGeneralChain(double totalSteps, unsigned rounds, EngineChain engineChain) {
    const std::filesystem::path units = std::filesystem::path(VANVIEW_SOURCE_DIR) / "vanview2" / "units";
    for (const char* folder : {"math", "filter"})
        lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(units / folder);
    for (unsigned triples : {33u, 333u, 3333u}) {
        GeneralChain chain(triples);
        const unsigned units = 3 * triples + 1;
        const unsigned cycles = std::max(20u, static_cast<unsigned>(totalSteps / units));
        double general = 0.0;
        {
            TimedRun run(chain);
            general = run.medianStepTime(rounds, cycles, units);

            // Each triple adds 1: every unit must have stepped in every cycle for the last one to put out the
            // counter plus one per triple.
            orvek::core::variant::Variant out;
            run.run->read(chain.last->getOutConnector("out").get(), out);
            const float expected = float(rounds * cycles + 1 + triples);
            if (out.toFloat() != expected)
                std::fprintf(stderr, "unexpected output %g of the general chain (expected %g)\n", out.toFloat(),
                             expected);
        }
        const double engine = engineChain(units);
        std::printf("%-8s %7u %8u %16.1f %16s %8.2f  (times the engine's chain of %.0f ns)\n", "general", units, cycles,
                    general, "", general / engine, engine);
    }
}

} // namespace bench
