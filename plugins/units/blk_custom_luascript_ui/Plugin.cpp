// The editor-side library of the Lua script unit.

#include "LuaDialog.h"

#include <unitframe/WidgetPlugin.h>

namespace {

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Lua Script",
                       {{"Orvek GmbH Lua Script", "dialog", unitframe::makeWidget<luascriptui::Lua>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
