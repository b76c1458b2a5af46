// The run-side library of the marker position unit.

#include "MarkerPosition.h"

#include <vision/SingleUnitInterface.h>

namespace {

struct PluginSimulationInterface : vision::SingleUnitInterface<imageprocessing::MarkerPosition> {
    PluginSimulationInterface() : SingleUnitInterface("Imageprocessing", "Orvek GmbH Marker Position") {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
