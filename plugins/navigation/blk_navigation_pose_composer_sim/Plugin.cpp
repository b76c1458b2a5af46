// The run-side library of the pose composer unit.

#include "PoseComposer.h"

#include <unitframe/UnitPlugin.h>

namespace {

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Pose Composer", {{"Orvek GmbH Pose Composer", unitframe::make<posecomposer::PoseComposer>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
