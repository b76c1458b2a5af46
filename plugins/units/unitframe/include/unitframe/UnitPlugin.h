#pragma once

// The run-side frame of a unit plug-in library: the interface object that the library's entry symbol hands out,
// with the plug-in's description and a table of the type ids it serves.
//
//     struct PluginSimulationInterface : unitframe::UnitPlugin {
//         PluginSimulationInterface()
//             : UnitPlugin("Vector2f Basic Operations", {{"Orvek GmbH Vector2f Addition", unitframe::make<Addition>},
//                                                         ...}) {}
//     };
//     PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
//
// Values: a unit writes a new orvek::core::Variant made from a plain value, which takes a fresh stamp, so every
// written value counts as new. It reads a typed value with Variant::value<T>(): the held value when its type is
// exactly T, else T's default (the zero vector, an empty vector or curve, a null pose).

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace unitframe {

/// Builds a unit object on the delegate.
using UnitFactory = plugin::simulation::Unit* (*)(plugin::simulation::UnitDelegate& delegate);

/// The factory of UnitClass, a unit constructed from the delegate alone.
template <class UnitClass>
plugin::simulation::Unit* make(plugin::simulation::UnitDelegate& delegate) {
    return new UnitClass(delegate);
}

/// One served unit type: its id (a text that outlives the plug-in, a literal) and the factory of its unit class.
struct ServedUnit {
    const char* typeId;
    UnitFactory make;
};

/// The interface object of a unit plug-in: announces vendor "Orvek GmbH", the plug-in's name, description
/// "not specified" and the four numbers -1. loadUnit compares the type id with the served ids in table order,
/// exactly and case-sensitively, and builds the unit of the first match; any other id (an empty one, one that
/// differs in case, null) gives null. What a unit's constructor throws reaches the caller, the object released.
/// loadDevice keeps the base's null.
class UnitPlugin : public plugin::simulation::Interface {
public:
    /// The name must outlive the object (a literal does).
    UnitPlugin(const char* pluginName, std::initializer_list<ServedUnit> units)
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", pluginName, "not specified", -1, -1, -1, -1)),
          units_(units) {}

    plugin::simulation::Unit* loadUnit(const char* typeId, plugin::simulation::UnitDelegate& delegate) const override {
        if (!typeId)
            return nullptr;
        for (const ServedUnit& unit : units_)
            if (std::strcmp(typeId, unit.typeId) == 0)
                return unit.make(delegate);
        return nullptr;
    }

private:
    std::vector<ServedUnit> units_;
};

} // namespace unitframe
