// The run-side library of the segment tracker unit.

#include "SegmentTracker.h"

#include <unitframe/UnitPlugin.h>

namespace {

using unitframe::make;

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Imageprocessing", {{"Orvek GmbH SegmentTracker", make<imageprocessing::SegmentTracker>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
