// The run-side library of the slider unit.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

#include <cstdint>

namespace {

/// Writes the slider's position, the input "value" as a 32-bit integer, to "out" in every cycle, so that a position
/// the user sets while the program runs goes out in the next cycle. "min" and "max" are the slider's range in the
/// diagram; the unit passes the position on as it is.
class Slider : public unitframe::RunUnit {
public:
    explicit Slider(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle, "Slider") {}

    void step() override {
        writeOutput("out", orvek::core::Variant(static_cast<std::int32_t>(readInput("value").toInt())));
    }
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface() : UnitPlugin("Slider", {{"Orvek GmbH Slider", unitframe::make<Slider>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
