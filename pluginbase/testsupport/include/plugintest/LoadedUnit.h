#pragma once

// One unit of a plug-in module as a run holds it: the module entered by name, the unit object built through
// loadUnit on a delegate whose callback is the fake of plugintest/Callbacks.h; and the warnings a unit logs.

#include <plugintest/Callbacks.h>

#include <common/LogCapture.h>

#include <plugin/simulation/Unit.h>

#include <string>
#include <vector>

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

/// The texts of the warnings and errors logged while the capture existed.
inline std::vector<std::string> warnings(const lumgen::test::LogCapture& log) {
    std::vector<std::string> texts;
    for (const auto& [level, text] : log.entries())
        if (level >= lumutil::Log::Warning)
            texts.push_back(text);
    return texts;
}

} // namespace plugintest
