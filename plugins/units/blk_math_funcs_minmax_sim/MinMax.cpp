// The run-side library of the minimum and maximum units.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

namespace {

/// Writes to "out" the smallest (largest) of the inputs it shows ("1" on, up to "10", the ports shown when the run
/// starts), read as float; computed on its first cycle and then when an input has a new value. The inputs are
/// compared in their order: the first is taken, and a later one replaces it when it is less (greater), so a number
/// that is not a number is taken only as the first input. With no input shown, or a result that is no finite
/// number, it writes 0 and reports it once per run.
template <bool maximum>
class Extremum : public unitframe::RunUnit {
public:
    explicit Extremum(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange, maximum ? "Maximum" : "Minimum") {}

    void start() override {
        RunUnit::start();
        inputs_ = shownPorts(true, "%d", 1, 10);
    }

    void step() override {
        float out = 0.0f;
        if (inputs_.empty()) {
            report("no input is shown; 0 is written instead.");
        } else {
            out = floatInput(inputs_[0]);
            for (std::size_t i = 1; i < inputs_.size(); ++i) {
                const float value = floatInput(inputs_[i]);
                if (maximum ? value > out : value < out)
                    out = value;
            }
            out = finite(out, maximum ? "the maximum" : "the minimum");
        }
        writeOutput("out", orvek::core::Variant(out));
    }

private:
    unitframe::PortRow inputs_;
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Basic Minimum Maximum", {{"Orvek GmbH Basic Minimum", unitframe::make<Extremum<false>>},
                                               {"Orvek GmbH Basic Maximum", unitframe::make<Extremum<true>>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
