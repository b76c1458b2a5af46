// The editor-side library of the position view unit.

#include "PositionView.h"

#include <unitframe/WidgetPlugin.h>

namespace positionview {

// The dialog adds nothing to what UnitDialog builds from the delegate.
PositionView::PositionView(plugin::gui::UnitDelegate& delegate) : UnitDialog(delegate) {}

PositionView::~PositionView() = default;

void PositionView::translate() {}

void PositionView::update(const plugin::gui::UnitHistoryBundle&) {}

} // namespace positionview

namespace {

// Serves the position view's id for the "dialog" kind only, under the module name "Position View".
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Position View", {{"Orvek GmbH Position View", "dialog",
                                          unitframe::makeWidget<positionview::PositionView>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
