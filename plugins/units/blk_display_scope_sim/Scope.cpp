// The run-side library of the oscilloscope unit.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

#include <orvek/math/Vector.h>

#include <cstdint>

namespace {

/// In every cycle, for each channel it shows ("ch0" on, up to "ch15"), writes the state variable "ch<i>point" with
/// the point (x, y) that its dialog draws: y is the channel's input as float, x the time of the cycle in
/// milliseconds, counting each cycle of the unit since the run's start as 10 ms (the run's standard cycle):
/// 0, 10, 20, ... as float. The channel settings ("channel_...") are the dialog's alone.
class Scope : public unitframe::RunUnit {
public:
    explicit Scope(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle, "Oscilloscope") {}

    void start() override {
        RunUnit::start();
        channels_ = shownPorts(true, "ch%d", 0, 16);
        points_ = unitframe::PortRow("ch%dpoint", 0, static_cast<int>(channels_.size()));
        cycle_ = 0;
    }

    void step() override {
        const float x = static_cast<float>(cycle_) * 10.0f;
        ++cycle_;
        for (std::size_t i = 0; i < channels_.size(); ++i) {
            const float y = floatInput(channels_[i]);
            writeStateVariable(points_[i], orvek::core::Variant(orvek::math::Vector<float, 2>(x, y)));
        }
    }

private:
    unitframe::PortRow channels_;
    unitframe::PortRow points_;
    std::uint64_t cycle_ = 0;
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface() : UnitPlugin("Oscilloscope", {{"Orvek GmbH Oscilloscope", unitframe::make<Scope>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
