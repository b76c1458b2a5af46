#pragma once

// The editor-side frame of an input/output device's plug-in library: the interface object that the library's entry
// symbol hands out, serving the dialog of one device type.
//
//     struct PluginGuiInterface : deviceframe::DevicePlugin<iomatemini::Dialog> {
//         PluginGuiInterface() : DevicePlugin("Iomate Mini", "Orvek GmbH Brandel Io Mate Mini") {}
//     };
//     PLUGIN_GUI_INTERFACE(PluginGuiInterface)

#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/DeviceWidget.h>
#include <plugin/gui/Interface.h>

#include <cstring>

namespace deviceframe {

/// The interface object of a device's editor-side plug-in: announces vendor "Orvek GmbH", the plug-in's name,
/// description "not specified" and the four numbers -1. loadDeviceWidget answers only the device type's id with the
/// kind "dialog", both compared exactly and case-sensitively: with the probe flag set the probe marker (nothing is
/// built), otherwise a new Dialog on the delegate, which the caller owns. Anything else (a null text among it) gives
/// null; loadUnitWidget keeps the base's null.
template <class Dialog>
class DevicePlugin : public plugin::gui::Interface {
public:
    /// Both texts must outlive the object (literals do).
    DevicePlugin(const char* pluginName, const char* typeId)
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", pluginName, "not specified", -1, -1, -1, -1)),
          typeId_(typeId) {}

    plugin::gui::DeviceWidget* loadDeviceWidget(const char* typeId, const char* kind,
                                                plugin::gui::DeviceDelegate& delegate, bool probe) const override {
        if (!typeId || !kind || std::strcmp(typeId, typeId_) != 0 || std::strcmp(kind, "dialog") != 0)
            return nullptr;
        if (probe)
            return plugin::gui::probeMarker<plugin::gui::DeviceWidget>();
        return new Dialog(delegate);
    }

private:
    const char* typeId_;
};

} // namespace deviceframe
