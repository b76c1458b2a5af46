// The run-side library of the logic gates.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

namespace {

enum class Operation { And, Or };

/// A gate over the inputs it shows ("1" on, up to "8", the ports shown when the run starts), computed on its first
/// cycle and then when an input has a new value: "out" = the AND (or OR) of the inputs, negated for NAND and NOR.
/// The bool gates read their inputs as bool and write a bool; the gates over numbers ("FL") take a number that is
/// not 0 as true (a number that is not a number too) and write 1 for true and 0 for false, as float. With no input
/// shown, AND is true and OR false.
template <Operation operation, bool negated, bool numbers>
class Gate : public unitframe::RunUnit {
public:
    explicit Gate(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange, "Logic gate") {}

    void start() override {
        RunUnit::start();
        inputs_ = shownPorts(true, "%d", 1, 8);
    }

    void step() override {
        // AND holds until an input is false, OR fails until one is true.
        const bool decisive = operation == Operation::Or;
        bool result = !decisive;
        for (const char* input : inputs_) {
            if (operand(input) == decisive) {
                result = decisive;
                break;
            }
        }
        if (negated)
            result = !result;
        if (numbers)
            writeOutput("out", orvek::core::Variant(result ? 1.0f : 0.0f));
        else
            writeOutput("out", orvek::core::Variant(result));
    }

private:
    bool operand(const char* input) const {
        return numbers ? floatInput(input) != 0.0f : readInput(input).toBool();
    }

    unitframe::PortRow inputs_;
};

using unitframe::make;

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("LogicalOps", {{"Orvek GmbH Logic AND", make<Gate<Operation::And, false, false>>},
                                    {"Orvek GmbH Logic AND FL", make<Gate<Operation::And, false, true>>},
                                    {"Orvek GmbH Logic NAND", make<Gate<Operation::And, true, false>>},
                                    {"Orvek GmbH Logic NAND FL", make<Gate<Operation::And, true, true>>},
                                    {"Orvek GmbH Logic OR", make<Gate<Operation::Or, false, false>>},
                                    {"Orvek GmbH Logic NOR", make<Gate<Operation::Or, true, false>>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
