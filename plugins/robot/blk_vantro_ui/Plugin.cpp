// The editor-side library of the robot units: the dialogs of nine robot unit types.

#include "DisplayDialogs.h"
#include "MotorDebug.h"
#include "ParameterDialogs.h"

#include <vision/ui/PictureDialog.h>

#include <unitframe/WidgetPlugin.h>

namespace {

using unitframe::makeWidget;

// Registers the library under "Vantro Hardware" with one entry per unit type: the type id, the
// widget kind "dialog" and a factory. Both omnidrive kinematics map to the same Omnidrive class.
// Type ids and kinds are matched as written, so the tests find no "Dialog" and no dialog at all
// for the bumper.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Vantro Hardware",
                       {{"Orvek GmbH Vantro Camera", "dialog", makeWidget<vision::ui::PictureDialog>},
                        {"Orvek GmbH Vantro Motor", "dialog", makeWidget<vantrounits::Motor>},
                        {"Orvek GmbH Vantro Motor Debug", "dialog", makeWidget<vantrounits::MotorDebug>},
                        {"Orvek GmbH Vantro Northstar", "dialog", makeWidget<vantrounits::NorthStar>},
                        {"Orvek GmbH Vantro Omnidrive", "dialog", makeWidget<vantrounits::Omnidrive>},
                        {"Orvek GmbH Vantro Omnidrive Inverse", "dialog", makeWidget<vantrounits::Omnidrive>},
                        {"Orvek GmbH Vantro Laser Rangefinder", "dialog", makeWidget<vantrounits::LaserRangeFinder>},
                        {"Orvek GmbH Vantro Laser Rangefinder Analysis", "dialog",
                         makeWidget<vantrounits::LaserRangeFinderAnalysis>},
                        {"Orvek GmbH Vantro Arm Position Selector", "dialog",
                         makeWidget<vantrounits::PositionSelector>}}) {}
};

} // namespace

// Exposes PluginGuiInterface as the plugin's GUI interface.
PLUGIN_GUI_INTERFACE(PluginGuiInterface)
