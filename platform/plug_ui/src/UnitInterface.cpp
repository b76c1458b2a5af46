/*
 * Gives a unit's editor widget its value access. The constructor attaches the widget to the
 * delegate and the destructor detaches it. The forwarded data operations go to whichever callback
 * dataCallback picks.
 */
#include <plugin/gui/UnitCallback.h>
#include <plugin/gui/UnitDelegate.h>
#include <plugin/gui/UnitInterface.h>

#include <plugin/simulation/UnitCallback.h>

#include "DataForwarding.h"

namespace plugin {
namespace gui {

UnitInterface::UnitInterface(UnitDelegate& delegate) : delegate_(delegate) { delegate_.attach(this); }

UnitInterface::~UnitInterface() { delegate_.detach(this); }

::plugin::simulation::DataCallback* UnitInterface::dataCallback() const {
    // The editor-side callback wins when the delegate has one. Otherwise the run-side callback
    // answers, and the delegate may hold that one as null.
    if (UnitCallback* gui = delegate_.getGuiCallback())
        return gui;
    return delegate_.getSimCallback();
}

PLUGIN_GUI_DEFINE_DATA_FORWARDING(UnitInterface)

void UnitInterface::update(const UnitHistoryBundle&) {}

void UnitInterface::executionModeChanged(ExecutionMode_t) {}

} // namespace gui
} // namespace plugin
