// The run-side library of the control panel unit.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

#include <algorithm>

namespace {

/// Turns the step counters that the dialog's buttons change into velocities, in every cycle, so that a press goes
/// out in the next cycle: "vx" = "vx_raw" * "speed" (mm/s ahead), "vy" = "vy_raw" * "speed" (mm/s to the left),
/// "omega" = "omega_raw" * "speed" (degrees per second, counter-clockwise), each product of the two numbers as
/// float. "speed" is held to 1 to 100 (a value outside is reported once per run).
class ControlPanel : public unitframe::RunUnit {
public:
    explicit ControlPanel(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle, "Control panel") {}

    void step() override {
        const int stored = readStateVariable("speed").toInt();
        const int speed = std::clamp(stored, 1, 100);
        if (speed != stored)
            report("the speed is outside 1 to 100; the nearest of the two is used.");
        writeVelocity("vx", "vx_raw", speed);
        writeVelocity("vy", "vy_raw", speed);
        writeVelocity("omega", "omega_raw", speed);
    }

private:
    void writeVelocity(const char* output, const char* counter, int speed) {
        const float steps = static_cast<float>(readStateVariable(counter).toInt());
        writeOutput(output, orvek::core::Variant(steps * static_cast<float>(speed)));
    }
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("ControlPanel", {{"Orvek GmbH ControlPanel", unitframe::make<ControlPanel>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
