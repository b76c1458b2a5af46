// The run-side library of the basic addition unit.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

namespace {

/// Writes "sum" = the sum of the summands it shows ("s1" on, up to "s10", the ports shown when the run starts), read
/// as float and added in their order to 0 in float; computed on its first cycle and then when an input has a new
/// value. A sum that is no finite number is written as 0 and reported once per run.
class Addition : public unitframe::RunUnit {
public:
    explicit Addition(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange, "Addition") {}

    void start() override {
        RunUnit::start();
        summands_ = shownPorts(true, "s%d", 1, 10);
    }

    void step() override {
        float sum = 0.0f;
        for (const char* summand : summands_)
            sum += floatInput(summand);
        writeOutput("sum", orvek::core::Variant(finite(sum, "the sum")));
    }

private:
    unitframe::PortRow summands_;
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Basic Addition", {{"Orvek GmbH Basic Addition", unitframe::make<Addition>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
