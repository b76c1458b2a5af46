// The run-side library of the float-array composer unit.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

#include <orvek/core/Vector.h>

namespace {

/// Writes "array" = the inputs it shows ("i1" on, up to "i10", the ports shown when the run starts), read as float,
/// in their order (an empty array when none is shown); computed on its first cycle and then when an input has a new
/// value. The numbers pass as they are.
class FloatArrayComposer : public unitframe::RunUnit {
public:
    explicit FloatArrayComposer(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange, "Float array composer") {}

    void start() override {
        RunUnit::start();
        elements_ = shownPorts(true, "i%d", 1, 10);
    }

    void step() override {
        orvek::core::Vector<float> array;
        array.reserve(elements_.size());
        for (const char* element : elements_)
            array.push_back(floatInput(element));
        writeOutput("array", orvek::core::Variant(array));
    }

private:
    unitframe::PortRow elements_;
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Float Array Composer",
                     {{"Orvek GmbH Float Array Composer", unitframe::make<FloatArrayComposer>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
