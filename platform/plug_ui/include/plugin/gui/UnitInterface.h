#pragma once

#include <plugin/gui/ExecutionMode.h>
#include <plugin/simulation/DataCallback.h>
#include <plugin/simulation/detail/DataForwarding.h>

namespace plugin {
namespace gui {

class UnitDelegate;
class UnitHistoryBundle;

/// The unit side of a unit's editor-side widget (its second base after the widget part). It
/// attaches itself to the delegate for its lifetime, so the delegate's flush reaches its update.
///
/// The value and property operations, transactions and setValueChangedAsync go to the delegate's
/// editor-side callback when it has one, otherwise to its run-side callback; with neither, reads
/// give an empty Variant, property writes false, and the rest does nothing.
///
/// Slot order is part of the binary contract: destructor, DataCallback's nineteen operations,
/// update, executionModeChanged.
class UnitInterface : public ::plugin::simulation::DataCallback {
public:
    explicit UnitInterface(UnitDelegate& delegate);
    UnitInterface(const UnitInterface&) = delete;
    UnitInterface& operator=(const UnitInterface&) = delete;
    ~UnitInterface() override;

    PLUGIN_SIMULATION_DATA_FORWARDING

    /// The histories of the registered variables that changed since the last call. Does nothing.
    virtual void update(const UnitHistoryBundle& bundle);
    /// The project's execution mode changed. Does nothing.
    virtual void executionModeChanged(ExecutionMode_t mode);

    UnitDelegate& getDelegate() const { return delegate_; }

private:
    /// Where value access goes now; null when nowhere.
    ::plugin::simulation::DataCallback* dataCallback() const;

    UnitDelegate& delegate_;
};

} // namespace gui
} // namespace plugin
