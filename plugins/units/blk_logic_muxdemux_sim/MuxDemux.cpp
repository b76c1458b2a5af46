// The run-side library of the multiplexer and the demultiplexer.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

namespace {

using orvek::core::Variant;

/// Passes on the input that "select" names (0 for "i0"), among the inputs it shows ("i0" on, up to "i9", the ports
/// shown when the run starts), as float to "out"; computed on its first cycle and then when an input has a new
/// value. A "select" that names no shown input writes 0, which is reported once per run.
class Multiplexer : public unitframe::RunUnit {
public:
    explicit Multiplexer(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange, "Multiplexer") {}

    void start() override {
        RunUnit::start();
        inputs_ = shownPorts(true, "i%d", 0, 10);
    }

    void step() override {
        const int select = readInput("select").toInt();
        float out = 0.0f;
        if (select >= 0 && select < static_cast<int>(inputs_.size()))
            out = floatInput(inputs_[select]);
        else
            report("\"select\" names no input that is shown; 0 is written instead.");
        writeOutput("out", Variant(out));
    }

private:
    unitframe::PortRow inputs_;
};

/// Passes "in" (as float) on to the output that "select" names (0 for "f0") among the outputs it shows ("f0" on, up
/// to "f9", the ports shown when the run starts) and writes 0 to the other shown outputs; computed on its first
/// cycle and then when an input has a new value. A "select" that names no shown output writes 0 to all of them,
/// which is reported once per run.
class Demultiplexer : public unitframe::RunUnit {
public:
    explicit Demultiplexer(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange, "Demultiplexer") {}

    void start() override {
        RunUnit::start();
        outputs_ = shownPorts(false, "f%d", 0, 10);
    }

    void step() override {
        const int select = readInput("select").toInt();
        const float in = floatInput("in");
        if (select < 0 || select >= static_cast<int>(outputs_.size()))
            report("\"select\" names no output that is shown; 0 is written to every output instead.");
        for (std::size_t i = 0; i < outputs_.size(); ++i)
            writeOutput(outputs_[i], Variant(static_cast<int>(i) == select ? in : 0.0f));
    }

private:
    unitframe::PortRow outputs_;
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Mux/Demux", {{"Orvek GmbH Multiplexer", unitframe::make<Multiplexer>},
                                   {"Orvek GmbH Demultiplexer", unitframe::make<Demultiplexer>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
