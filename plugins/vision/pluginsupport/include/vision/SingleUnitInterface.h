#pragma once

// The run-side interface object of a plug-in library that serves one unit type.

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <cstring>

namespace vision {

/// Announces the plug-in as vendor "Orvek GmbH" with its name, description "not specified" and the four numbers
/// -1; loadUnit builds a new UnitClass (constructed from the unit delegate) for the served type id, compared
/// exactly, and null for any other id. loadDevice keeps the base's null.
template <class UnitClass>
class SingleUnitInterface : public plugin::simulation::Interface {
public:
    /// Both texts must outlive the object (string literals do).
    SingleUnitInterface(const char* pluginName, const char* typeId)
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", pluginName, "not specified", -1, -1, -1, -1)),
          typeId_(typeId) {}

    plugin::simulation::Unit* loadUnit(const char* typeId, plugin::simulation::UnitDelegate& delegate) const override {
        if (typeId && std::strcmp(typeId, typeId_) == 0)
            return new UnitClass(delegate);
        return nullptr;
    }

private:
    const char* typeId_;
};

} // namespace vision
