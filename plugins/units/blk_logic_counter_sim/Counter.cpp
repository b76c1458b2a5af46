// The run-side library of the up- and down-counter units.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

#include <cstdint>
#include <limits>

namespace {

/// Counts edges of the input "in" (a bool) into "out" (a 32-bit integer), in every cycle: up by one for the counter
/// up (`step` 1), down by one for the counter down (`step` -1). The count starts at 0, and "in" counts as false
/// before the run's first cycle, so an "in" that is true in the first cycle is a rising edge. In each cycle:
/// - while "reset" is true the count is 0 and no edge counts;
/// - otherwise a change of "in" from false to true counts when "countOnRisingEdge" is true, and one from true to
///   false when "countOnFallingEdge" is true;
/// then "out" is written. The count stops at the ends of the 32-bit range.
template <int step_>
class Counter : public unitframe::RunUnit {
public:
    explicit Counter(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle, step_ > 0 ? "Counter up" : "Counter down") {}

    void start() override {
        RunUnit::start();
        count_ = 0;
        previous_ = false;
    }

    void step() override {
        const bool in = readInput("in").toBool();
        if (readInput("reset").toBool()) {
            count_ = 0;
        } else if (in != previous_ && readInput(in ? "countOnRisingEdge" : "countOnFallingEdge").toBool()) {
            if (step_ > 0 ? count_ < std::numeric_limits<std::int32_t>::max()
                          : count_ > std::numeric_limits<std::int32_t>::min())
                count_ += step_;
        }
        previous_ = in;
        writeOutput("out", orvek::core::Variant(count_));
    }

private:
    std::int32_t count_ = 0;
    bool previous_ = false;
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Counter", {{"Orvek GmbH Counter Up", unitframe::make<Counter<1>>},
                                 {"Orvek GmbH Counter Down", unitframe::make<Counter<-1>>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
