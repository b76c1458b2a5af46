// The run-side library of the constant unit.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

namespace {

/// Writes its input "value" to "out" unchanged, whatever its type, in every cycle: a value edited in the diagram
/// while the program runs goes out in the next cycle. The value keeps its stamp, so an unchanged constant is no new
/// value downstream.
class Constant : public unitframe::RunUnit {
public:
    explicit Constant(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle, "Constant") {}

    void step() override { writeOutput("out", readInput("value")); }
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Constant", {{"Orvek GmbH Constant", unitframe::make<Constant>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
