/*
 * Joins the run-side unit delegate with the editor side. It keeps the editor callback, serves as
 * its own run side for depth registrations and reports simulation as its execution mode. When
 * given a different run-side callback, it replays every registered depth to it.
 */
#include <plugin/gui/UnitDelegate.h>
#include <plugin/gui/UnitInterface.h>

#include <plugin/simulation/UnitCallback.h>

namespace plugin {
namespace gui {

UnitDelegate::UnitDelegate(::plugin::simulation::UnitCallback* simCallback, UnitCallback* guiCallback)
    : ::plugin::simulation::UnitDelegate(simCallback), guiCallback_(guiCallback) {
    setRunSide(this);
}

UnitDelegate::~UnitDelegate() = default;

void UnitDelegate::flush() { deliver<UnitInterface>(bundle_); }

ExecutionMode_t UnitDelegate::executionMode() const { return ExecutionMode_Simulation; }

void UnitDelegate::setSimCallback(::plugin::simulation::UnitCallback* callback) {
    if (callback == getSimCallback())
        return;
    ::plugin::simulation::UnitDelegate::setSimCallback(callback);
    registerAllWith(callback);
}

UnitInterface* UnitDelegate::getInterface() const { return static_cast<UnitInterface*>(firstInterface()); }

void UnitDelegate::attach(UnitInterface* interface) { attachInterface(interface); }
void UnitDelegate::detach(UnitInterface* interface) { detachInterface(interface); }

} // namespace gui
} // namespace plugin
