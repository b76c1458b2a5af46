#pragma once

// The editor-side interface object of a plug-in library that serves the dialog of one unit type.

#include <plugin/gui/Interface.h>
#include <plugin/gui/UnitWidget.h>

#include <cstring>

namespace vision {
namespace ui {

/// Announces the plug-in as vendor "Orvek GmbH" with its name, description "not specified" and the four numbers
/// -1. loadUnitWidget serves the type id (compared exactly) with the kind "dialog": with the probe flag it answers
/// the probe marker and builds nothing, otherwise a new DialogClass (constructed from the unit delegate). Any other
/// id or kind gives null; loadDeviceWidget keeps the base's null.
template <class DialogClass>
class UnitDialogInterface : public plugin::gui::Interface {
public:
    /// Both texts must outlive the object (string literals do).
    UnitDialogInterface(const char* pluginName, const char* typeId)
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", pluginName, "not specified", -1, -1, -1, -1)),
          typeId_(typeId) {}

    plugin::gui::UnitWidget* loadUnitWidget(const char* typeId, const char* kind, plugin::gui::UnitDelegate& delegate,
                                            bool probe) const override {
        if (!typeId || !kind || std::strcmp(typeId, typeId_) != 0 || std::strcmp(kind, "dialog") != 0)
            return nullptr;
        return probe ? plugin::gui::probeMarker<plugin::gui::UnitWidget>() : new DialogClass(delegate);
    }

private:
    const char* typeId_;
};

} // namespace ui
} // namespace vision
