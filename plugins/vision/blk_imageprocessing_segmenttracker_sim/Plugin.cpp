// The run-side library of the segment tracker unit.

#include "SegmentTracker.h"

#include <plugin/simulation/Interface.h>

#include <cstring>

namespace {

class PluginSimulationInterface : public plugin::simulation::Interface {
public:
    PluginSimulationInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "Imageprocessing", "not specified", -1, -1, -1, -1)) {}

    plugin::simulation::Unit* loadUnit(const char* typeId, plugin::simulation::UnitDelegate& delegate) const override {
        if (typeId && std::strcmp(typeId, "Orvek GmbH SegmentTracker") == 0)
            return new imageprocessing::SegmentTracker(delegate);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
