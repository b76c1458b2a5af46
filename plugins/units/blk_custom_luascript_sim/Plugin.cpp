// The run-side library of the Lua script unit.

#include "LuaUnit.h"

#include <unitframe/UnitPlugin.h>

namespace {

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Lua Script", {{"Orvek GmbH Lua Script", unitframe::make<luascript::Lua>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
