// The run-side library of the Lua script unit.

#include "LuaUnit.h"

#include <plugin/simulation/Interface.h>

#include <cstring>

namespace {

class PluginSimulationInterface : public plugin::simulation::Interface {
public:
    PluginSimulationInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "Lua Script", "not specified", -1, -1, -1, -1)) {}

    plugin::simulation::Unit* loadUnit(const char* typeId, plugin::simulation::UnitDelegate& delegate) const override {
        if (typeId && std::strcmp(typeId, "Orvek GmbH Lua Script") == 0)
            return new luascript::Lua(delegate);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
