// The run-side library of the mini USB box.

#include "IomateMini.h"

#include <plugin/simulation/Interface.h>

#include <cstring>

namespace {

class PluginSimulationInterface : public plugin::simulation::Interface {
public:
    // The name and the text given here are the library's description.
    PluginSimulationInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "Iomate Mini", "not specified", -1, -1, -1, -1)) {}

    // Only the exact type id makes a device. A null or any other type id gives null.
    plugin::simulation::Device* loadDevice(const char* typeId, plugin::simulation::DeviceDelegate& delegate,
                                           plugin::simulation::Device* parent) const override {
        if (typeId && std::strcmp(typeId, "Orvek GmbH Brandel Io Mate Mini") == 0)
            return new iomatemini::IomateMini(delegate, parent);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
