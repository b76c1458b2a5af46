// The editor-side library of the local camera device: its dialog.

#include "Dialog.h"

#include <plugin/gui/Interface.h>

#include <cstring>

namespace {

// A null text never matches, so a missing type id or kind is refused.
bool is(const char* text, const char* expected) { return text && std::strcmp(text, expected) == 0; }

class PluginGuiInterface : public plugin::gui::Interface {
public:
    PluginGuiInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "Local Camera", "not specified", -1, -1, -1, -1)) {}

    plugin::gui::DeviceWidget* loadDeviceWidget(const char* typeId, const char* kind,
                                                plugin::gui::DeviceDelegate& delegate, bool probe) const override {
        // Only this exact type id with kind "dialog" is served; other kinds such as "toolbar" get
        // nullptr.
        if (!is(typeId, "Orvek GmbH Local Camera") || !is(kind, "dialog"))
            return nullptr;
        // A probe returns a marker instead of building a Dialog, so asking what is served makes no
        // device calls.
        return probe ? plugin::gui::probeMarker<plugin::gui::DeviceWidget>() : new localcamera::Dialog(delegate);
    }
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
