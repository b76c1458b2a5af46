#pragma once

// What the robot device's editor pages share: its direct commands and the texts its answers and messages hold.

#include <vantro/SimulationDirectExecRole.h>

#include <plugin/gui/DeviceWidget.h>

#include <orvek/core/variant/Variant.h>

#include <QString>

namespace vantroui {

/// Sends the robot device the direct command (a value holding the SimulationDirectExecRole, as the device expects
/// it) with the argument, and gives its answer: an empty value when the device has no run-side plug-in.
inline orvek::core::Variant sendCommand(plugin::gui::DeviceWidget& page, vantro::SimulationDirectExecRole command,
                                        const orvek::core::Variant& argument = orvek::core::Variant()) {
    return page.simulationDirectExec(orvek::core::Variant(command), argument);
}

/// The text a value holds (UTF-8); the empty text when it holds no text (an empty value, a number).
inline QString textOf(const orvek::core::Variant& value) {
    const std::string* text = value.get<std::string>();
    return text ? QString::fromStdString(*text) : QString();
}

} // namespace vantroui
