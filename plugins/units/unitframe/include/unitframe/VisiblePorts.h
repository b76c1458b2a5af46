#pragma once

// The number of ports of a row of numbered ports that a unit shows, as the editor widgets of variable-port units
// count it and as the run sides of those units take it. Both sides reach the unit's ports through the accessors of
// plugin::simulation::DataCallback: a run-side unit is one, and so is an editor widget's unit interface.

#include <plugin/simulation/DataCallback.h>

#include <orvek/core/variant/Variant.h>

#include <cstdio>
#include <string>

namespace unitframe {

/// The name of port `number` of a row named by printf-`format` ("s%d", "ch%d").
inline std::string portName(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

/// Whether the input (or output) named by printf-`format` with `number` is visible (its property "visible").
inline bool portVisible(const plugin::simulation::DataCallback& unit, bool input, const char* format, int number) {
    const std::string name = portName(format, number);
    const orvek::core::Variant visible = input ? unit.getInputProperty(name.c_str(), "visible")
                                               : unit.getOutputProperty(name.c_str(), "visible");
    return visible.toBool();
}

/// Starting at number `first`, the count of visible ports before the first one that is not visible, at most
/// `count`.
inline int visiblePorts(const plugin::simulation::DataCallback& unit, bool input, const char* format, int first,
                        int count) {
    int visible = 0;
    while (visible < count && portVisible(unit, input, format, first + visible))
        ++visible;
    return visible;
}

/// Makes the first `shown` ports of the row visible and the others invisible, writing every port's property.
inline void showPorts(plugin::simulation::DataCallback& unit, bool input, const char* format, int first, int count,
                      int shown) {
    for (int i = 0; i < count; ++i) {
        const std::string name = portName(format, first + i);
        const orvek::core::Variant visible(i < shown);
        if (input)
            unit.setInputProperty(name.c_str(), "visible", visible);
        else
            unit.setOutputProperty(name.c_str(), "visible", visible);
    }
}

} // namespace unitframe
