#pragma once

#include <plugin/gui/Delegate.h>
#include <plugin/gui/ExecutionMode.h>
#include <plugin/gui/HistoryBundle.h>
#include <plugin/simulation/Delegate.h>

namespace plugin {
namespace simulation {
class UnitCallback;
}

namespace gui {

class UnitCallback;
class UnitInterface;

/// The delegate of a unit's editor-side widget. It holds the run-side callback (the unit's model
/// while the user edits, the unit's run session during a run; the engine re-points it), the
/// editor-side callback (the editor's unit item), the widget that attached itself, and the
/// history bundle that the engine fills and flush() hands to the widget's update.
///
/// A widget's value access goes to the editor-side callback when there is one (edits become
/// undoable), otherwise to the run-side callback. A delegate made with no callbacks serves only to
/// ask a plug-in whether it has a widget.
///
/// The engine derives its delegate from this class: it fills getHistoryBundle() and calls flush()
/// under a lock of its own, and points the delegate at a run with setSimCallback.
class UnitDelegate : public ::plugin::gui::Delegate, public ::plugin::simulation::UnitDelegate {
public:
    explicit UnitDelegate(::plugin::simulation::UnitCallback* simCallback = nullptr,
                          UnitCallback* guiCallback = nullptr);

    void flush() override;
    ~UnitDelegate() override;

    /// The execution mode of the unit's project. Here: simulation.
    virtual ExecutionMode_t executionMode() const;

    /// Replaces the run-side callback (null: none); the registrations are sent to the new one.
    void setSimCallback(::plugin::simulation::UnitCallback* callback);
    using ::plugin::simulation::UnitDelegate::getSimCallback;

    void setGuiCallback(UnitCallback* callback) { guiCallback_ = callback; }
    UnitCallback* getGuiCallback() const { return guiCallback_; }

protected:
    /// The widget served; null while none is attached.
    UnitInterface* getInterface() const;
    /// The news gathered for the next flush.
    UnitHistoryBundle& getHistoryBundle() { return bundle_; }

private:
    friend class UnitInterface;
    void attach(UnitInterface* interface);
    void detach(UnitInterface* interface);

    UnitCallback* guiCallback_;
    UnitHistoryBundle bundle_;
};

} // namespace gui
} // namespace plugin
