// The editor-side library of the robot device: its dialog and its connection toolbar.

#include "Dialog.h"
#include "Vantro.h"

#include <plugin/gui/Interface.h>

#include <cstring>

namespace {

// A null text matches nothing, so a null type id or kind leads to nullptr.
bool is(const char* text, const char* expected) { return text && std::strcmp(text, expected) == 0; }

class PluginGuiInterface : public plugin::gui::Interface {
public:
    PluginGuiInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "Vantro", "not specified", -1, -1, -1, -1)) {}
    ~PluginGuiInterface() override = default;

    plugin::gui::DeviceWidget* loadDeviceWidget(const char* typeId, const char* kind,
                                                plugin::gui::DeviceDelegate& delegate, bool probe) const override {
        // Only this one type id is served; any other gets nullptr.
        if (!is(typeId, "Orvek GmbH Vantro"))
            return nullptr;
        // A probe gets the marker from probeMarker instead of a new widget, so the kind can be
        // checked without building the dialog.
        if (is(kind, "dialog"))
            return probe ? plugin::gui::probeMarker<plugin::gui::DeviceWidget>() : new vantroui::Dialog(delegate);
        if (is(kind, "toolbar"))
            return probe ? plugin::gui::probeMarker<plugin::gui::DeviceWidget>() : new vantroui::Toolbar(delegate);
        // Any kind other than "dialog" or "toolbar" gets nullptr.
        return nullptr;
    }
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
