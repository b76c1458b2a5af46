// The run-side library of the segment tracker unit.

#include "SegmentTracker.h"

#include <vision/SingleUnitInterface.h>

namespace {

struct PluginSimulationInterface : vision::SingleUnitInterface<imageprocessing::SegmentTracker> {
    PluginSimulationInterface() : SingleUnitInterface("Imageprocessing", "Orvek GmbH SegmentTracker") {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
