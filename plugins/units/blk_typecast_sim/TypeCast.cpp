// The run-side library of the type-cast unit.

#include <unitframe/UnitPlugin.h>

#include <plugin/simulation/PluginException.h>
#include <plugin/simulation/Unit.h>

#include <orvek/core/variant/Converter.h>

#include <string>

namespace {

using orvek::core::Variant;

/// Writes "source" to "destination" as the type that "destination" has now (its property "type", which
/// follows the connector joined to it). A value the converter cannot turn into that type ends the run:
/// "Type Cast: cannot convert <value> (<its type>) to <destination type>!". An empty "source" (nothing
/// received yet) writes nothing.
class TypeCast : public plugin::simulation::Unit {
public:
    explicit TypeCast(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}

    void step() override {
        const Variant value = readInput("source");
        if (value.isEmpty())
            return;
        const std::string type = getOutputProperty("destination", "type").toString();
        bool ok = false;
        const Variant converted = orvek::core::variant::Converter::singleton().convert(value, type, &ok);
        if (!ok) {
            const std::string message = "Type Cast: cannot convert \"" + value.toString() + "\" (" +
                                        value.typeName() + ") to " + (type.empty() ? "an unknown type" : type) + "!";
            throw plugin::simulation::PluginException(message.c_str());
        }
        writeOutput("destination", converted);
    }
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface() : UnitPlugin("Type Cast", {{"Orvek GmbH Type Cast", unitframe::make<TypeCast>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
