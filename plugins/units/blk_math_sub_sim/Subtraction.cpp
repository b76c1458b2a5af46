// The run-side library of the basic subtraction unit.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

namespace {

/// Writes "difference" = "minuend" minus the subtrahends it shows ("1" on, up to "10", the ports shown when the run
/// starts), all read as float and subtracted in their order in float; computed on its first cycle and then when an
/// input has a new value. A difference that is no finite number is written as 0 and reported once per run.
class Subtraction : public unitframe::RunUnit {
public:
    explicit Subtraction(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange, "Subtraction") {}

    void start() override {
        RunUnit::start();
        subtrahends_ = shownPorts(true, "%d", 1, 10);
    }

    void step() override {
        float difference = floatInput("minuend");
        for (const char* subtrahend : subtrahends_)
            difference -= floatInput(subtrahend);
        writeOutput("difference", orvek::core::Variant(finite(difference, "the difference")));
    }

private:
    unitframe::PortRow subtrahends_;
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Basic Subtraction", {{"Orvek GmbH Basic Subtraction", unitframe::make<Subtraction>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
