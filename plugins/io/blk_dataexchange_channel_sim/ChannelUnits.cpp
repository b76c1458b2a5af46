// The units of data-exchange channels. A device with channels (the data-exchange server, or a client) offers
// for a channel X a reader variant X and a writer variant Xw. The reader unit passes each new value of the device
// input named by its variant to its output "value"; the writer unit writes each new value of its input "value" to
// the device output named by its variant. One pair of unit types per channel type: U32, I32, Float32, String and
// Float Array. A unit that belongs to no device does nothing.

#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <orvek/core/variant/Variant.h>

#include <cstring>
#include <string>

namespace dataexchangechannel {

namespace {

const char* const typePrefix = "Orvek GmbH Data Exchange ";
const char* const channelTypes[] = {"U32", "I32", "Float32", "String", "Float Array"};

/// Whether the type id is the prefix, the role ("Reader" or "Writer"), a blank and one of the channel types.
bool serves(const char* typeId, const char* role) {
    if (!typeId)
        return false;
    for (const char* channelType : channelTypes)
        if (std::string(typeId) == std::string(typePrefix) + role + " " + channelType)
            return true;
    return false;
}

} // namespace

class ReaderUnit : public plugin::simulation::Unit {
public:
    explicit ReaderUnit(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}

    void start() override { passedOn_ = orvek::core::variant::Id(); }

    /// Passes the device input on when it holds a value made since the one passed on last.
    void step() override {
        plugin::simulation::DeviceCallback* device = getDeviceCallback();
        if (!device)
            return;
        const orvek::core::Variant value = device->readInput(getVariantName());
        if (value.isEmpty() || value.getId() == passedOn_)
            return;
        passedOn_ = value.getId();
        writeOutput("value", value);
    }

private:
    /// The stamp of the value passed on last; null before the first.
    orvek::core::variant::Id passedOn_;
};

class WriterUnit : public plugin::simulation::Unit {
public:
    explicit WriterUnit(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}

    /// Writes the input to the device output.
    void step() override {
        plugin::simulation::DeviceCallback* device = getDeviceCallback();
        if (!device)
            return;
        const orvek::core::Variant value = readInput("value");
        if (!value.isEmpty())
            device->writeOutput(getVariantName(), value);
    }
};

class PluginSimulationInterface : public plugin::simulation::Interface {
public:
    PluginSimulationInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "Data Exchange Channels", "not specified", -1, -1, -1,
                                               -1)) {}

    plugin::simulation::Unit* loadUnit(const char* typeId, plugin::simulation::UnitDelegate& delegate) const override {
        if (serves(typeId, "Reader"))
            return new ReaderUnit(delegate);
        if (serves(typeId, "Writer"))
            return new WriterUnit(delegate);
        return nullptr;
    }
};

} // namespace dataexchangechannel

PLUGIN_SIMULATION_INTERFACE(dataexchangechannel::PluginSimulationInterface)
