#pragma once

// The number of ports of a row of numbered ports that a unit shows, as the editor widgets of variable-port units
// count it.

#include <plugin/gui/UnitInterface.h>

#include <orvek/core/variant/Variant.h>

#include <cstdio>

namespace unitframe {

/// Whether the input (or output) named by printf-`format` with `number` is visible (its property "visible").
inline bool portVisible(const plugin::gui::UnitInterface& unit, bool input, const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof name, format, number);
    const orvek::core::Variant visible =
        input ? unit.getInputProperty(name, "visible") : unit.getOutputProperty(name, "visible");
    return visible.toBool();
}

/// Starting at number `first`, the count of visible ports before the first one that is not visible, at most
/// `count`.
inline int visiblePorts(const plugin::gui::UnitInterface& unit, bool input, const char* format, int first, int count) {
    int visible = 0;
    while (visible < count && portVisible(unit, input, format, first + visible))
        ++visible;
    return visible;
}

/// Makes the first `shown` ports of the row visible and the others invisible, writing every port's property.
inline void showPorts(plugin::gui::UnitInterface& unit, bool input, const char* format, int first, int count,
                      int shown) {
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, format, first + i);
        const orvek::core::Variant visible(i < shown);
        if (input)
            unit.setInputProperty(name, "visible", visible);
        else
            unit.setOutputProperty(name, "visible", visible);
    }
}

} // namespace unitframe
