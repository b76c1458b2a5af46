// The run-side library of the path driver unit.

#include <pathdriver/PathDriverUnit.h>

#include <unitframe/UnitPlugin.h>

namespace {

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Path Driver", {{"Orvek GmbH Path Driver", unitframe::make<pathdriver::PathDriver>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
