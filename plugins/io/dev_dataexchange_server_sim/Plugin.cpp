// The run-side library of the data-exchange server device.

#include "Server.h"

#include <plugin/simulation/Interface.h>

#include <cstring>

namespace {

// Run-side interface that hands out server devices for the one type id it knows.
class PluginSimulationInterface : public plugin::simulation::Interface {
public:
    PluginSimulationInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "Data Exchange Server", "not specified", -1, -1, -1, -1)) {}

    plugin::simulation::Device* loadDevice(const char* typeId, plugin::simulation::DeviceDelegate& delegate,
                                           plugin::simulation::Device* parent) const override {
        // Only the exact server type id gives a new Server bound to the delegate and parent; a
        // null or any other id gives nullptr.
        if (typeId && std::strcmp(typeId, "Orvek GmbH Data Exchange Server") == 0)
            return new dataexchangeserver::Server(delegate, parent);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
