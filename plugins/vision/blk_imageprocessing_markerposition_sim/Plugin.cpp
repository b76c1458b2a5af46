// The run-side library of the marker position unit.

#include "MarkerPosition.h"

#include <unitframe/UnitPlugin.h>

namespace {

using unitframe::make;

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Imageprocessing", {{"Orvek GmbH Marker Position", make<imageprocessing::MarkerPosition>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
