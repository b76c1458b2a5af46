// The editor-side library of the camera unit: its dialog, the newest picture of the unit.

#include <vision/ui/PictureDialog.h>
#include <vision/ui/UnitDialogInterface.h>

namespace {

struct PluginGuiInterface : vision::ui::UnitDialogInterface<vision::ui::PictureDialog> {
    PluginGuiInterface() : UnitDialogInterface("Local Camera", "Orvek GmbH Local Camera") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
