// The editor-side library of the oscilloscope unit.

#include "Scope.h"

#include <unitframe/WidgetPlugin.h>

namespace {

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Oscilloscope", {{"Orvek GmbH Oscilloscope", "dialog", unitframe::makeWidget<scope::Scope>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
