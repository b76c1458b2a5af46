#pragma once

// One unit of a plug-in module as a run holds it: the module entered by name, the unit object built through
// loadUnit on a delegate whose callback is the fake of plugintest/Callbacks.h.

#include <plugintest/Callbacks.h>

#include <plugin/simulation/Unit.h>

#include <string>

namespace plugintest {

struct LoadedUnit {
    /// The unit of the type from the module of that name in the folder; `unit` stays null (and the test fails)
    /// when the module cannot be loaded.
    LoadedUnit(const std::string& folder, const std::string& module, const char* typeId) {
        if (plugin::simulation::Interface* interface = loadInterface(folder, module))
            unit.reset(interface->loadUnit(typeId, delegate));
    }

    UnitVariables vars;
    plugin::simulation::UnitDelegate delegate{&vars};
    Owned<plugin::simulation::Unit> unit;
};

} // namespace plugintest
