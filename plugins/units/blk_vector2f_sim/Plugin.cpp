// The run-side library of the 2-D vector units.

#include "Vector2fUnits.h"

#include <unitframe/UnitPlugin.h>

namespace {

using unitframe::make;

// Maps thirteen type ids to make<...> of their unit classes. The id ending in "Norm" builds
// vector2f::Length, so an id ending in "Length" builds nothing.
struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Vector2f Basic Operations",
                     {{"Orvek GmbH Vector2f Addition", make<vector2f::Addition>},
                      {"Orvek GmbH Vector2f Subtraction", make<vector2f::Subtraction>},
                      {"Orvek GmbH Vector2f Element Addition", make<vector2f::ElementAddition>},
                      {"Orvek GmbH Vector2f Element Subtraction", make<vector2f::ElementSubtraction>},
                      {"Orvek GmbH Vector2f Element Multiplication", make<vector2f::ElementMultiplication>},
                      {"Orvek GmbH Vector2f Element Division", make<vector2f::ElementDivision>},
                      {"Orvek GmbH Vector2f Cartesian2Vector", make<vector2f::Cartesian2Vector>},
                      {"Orvek GmbH Vector2f Polar2Vector", make<vector2f::Polar2Vector>},
                      {"Orvek GmbH Vector2f Vector2Cartesian", make<vector2f::Vector2Cartesian>},
                      {"Orvek GmbH Vector2f Vector2Polar", make<vector2f::Vector2Polar>},
                      {"Orvek GmbH Vector2f Rotate", make<vector2f::Rotate>},
                      {"Orvek GmbH Vector2f Dot", make<vector2f::Dot>},
                      {"Orvek GmbH Vector2f Norm", make<vector2f::Length>}}) {}
};

} // namespace

// The tests expect the module's entry symbol to hand out the same interface object on each call.
PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
