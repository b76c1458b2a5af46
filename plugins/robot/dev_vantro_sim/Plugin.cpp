// The run-side library of the robot device.

#include "Vantro.h"

#include <plugin/simulation/Interface.h>

#include <cstring>

namespace {

class PluginSimulationInterface : public plugin::simulation::Interface {
public:
    PluginSimulationInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "Vantro", "not specified", -1, -1, -1, -1)) {}

    /// A new robot device for the type "Orvek GmbH Vantro" (compared byte for byte), null for any other id.
    plugin::simulation::Device* loadDevice(const char* typeId, plugin::simulation::DeviceDelegate& delegate,
                                           plugin::simulation::Device* parent) const override {
        if (typeId && std::strcmp(typeId, "Orvek GmbH Vantro") == 0)
            return new vantro::Vantro(delegate, parent);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
