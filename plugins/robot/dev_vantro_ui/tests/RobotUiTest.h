#pragma once

// What the tests of the robot device's editor pages share beside uitest and iouitest: the module by name, with the
// device's direct commands written as their numbers in the fake editor's record ("direct 1005 <empty>").
//
//     plugtest::FakeDeviceHost host;
//     host.directAnswers["1005"] = Variant(3);
//     auto toolbar = host.loadWidget(robotuitest::module(), robotuitest::typeId, "toolbar");

#include <iouitest/DialogTest.h>
#include <uitest/UiTest.h>

#include <vantro/SimulationDirectExecRole.h>

#include <orvek/core/variant/Serializer.h>

#include <QTabWidget>

#include <string>

namespace robotuitest {

using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

inline const char* const typeId = "Orvek GmbH Vantro";

/// A message role of the robot device.
inline plugin::plugin::DataRole role(int number) { return static_cast<plugin::plugin::DataRole>(number); }

/// The robot device's editor module, loaded once; throws when it cannot be loaded.
inline plugin::gui::Interface& module() {
    static const bool registered = [] {
        // Only for the record: the device's commands have no text form of their own.
        orvek::core::variant::Serializer::singleton().registerType<vantro::SimulationDirectExecRole>(
            "vantro_direct_command", [](const std::string&, vantro::SimulationDirectExecRole&) { return false; },
            [](vantro::SimulationDirectExecRole command) { return std::to_string(static_cast<int>(command)); });
        return true;
    }();
    (void)registered;
    return uitest::plugin("dev_vantro_ui");
}

/// The robot's dialog on the host with the texts of all its pages set: the editor has every widget on a delegate
/// translated, and each page is a widget of its own.
inline std::unique_ptr<plugin::gui::DeviceWidget> loadDialog(plugtest::FakeDeviceHost& host) {
    auto dialog = host.loadWidget(module(), typeId, "dialog");
    if (dialog)
        host.translate();
    return dialog;
}

/// The page of the dialog at that tab.
inline plugin::gui::DeviceWidget* page(const QWidget& dialog, int tab) {
    auto* tabs = uitest::child<QTabWidget>(dialog, "tabs");
    return tabs ? dynamic_cast<plugin::gui::DeviceWidget*>(tabs->widget(tab)) : nullptr;
}

} // namespace robotuitest
