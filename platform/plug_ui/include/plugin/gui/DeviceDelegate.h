#pragma once

#include <plugin/gui/Delegate.h>
#include <plugin/gui/HistoryBundle.h>
#include <plugin/plugin/Plugin.h>
#include <plugin/simulation/Delegate.h>

#include <orvek/core/variant/Variant.h>

namespace plugin {
namespace simulation {
class DeviceCallback;
}

namespace gui {

class DeviceCallback;
class DeviceInterface;

/// The delegate of a device's editor-side widget. It holds the run-side callback (the device
/// instance while the user edits, the device's run session during a run; the engine re-points
/// it), the editor-side callback (the editor's device), the widget that attached itself, and the
/// history bundle that the engine fills and flush() hands to the widget's update.
///
/// A widget's value access goes to the editor-side callback when there is one (edits become
/// undoable), otherwise to the run-side callback; connecting and disconnecting always go to the
/// run-side callback.
///
/// The engine derives its delegate from this class: it fills getHistoryBundle() and calls flush()
/// under a lock of its own, points the delegate at a run with setSimCallback, and passes the
/// device's connection events, messages and language changes on through the protected
/// operations.
class DeviceDelegate : public ::plugin::gui::Delegate, public ::plugin::simulation::DeviceDelegate {
public:
    explicit DeviceDelegate(::plugin::simulation::DeviceCallback* simCallback = nullptr,
                            DeviceCallback* guiCallback = nullptr);

    void flush() override;
    ~DeviceDelegate() override;

    /// Replaces the run-side callback (null: none); the registrations are sent to the new one.
    void setSimCallback(::plugin::simulation::DeviceCallback* callback);
    using ::plugin::simulation::DeviceDelegate::getSimCallback;

    void setGuiCallback(DeviceCallback* callback) { guiCallback_ = callback; }
    DeviceCallback* getGuiCallback() const { return guiCallback_; }

protected:
    /// The widget served; null while none is attached.
    DeviceInterface* getInterface() const;
    /// The news gathered for the next flush.
    DeviceHistoryBundle& getHistoryBundle() { return bundle_; }

    /// Tell every widget served that the device connected or disconnected, pass it a message
    /// that the run-side device posted, or have it set its texts again.
    void connected();
    void disconnected();
    void messageReceived(::plugin::plugin::DataRole role, const orvek::core::Variant& value);
    void translate();

private:
    friend class DeviceInterface;
    void attach(DeviceInterface* interface);
    void detach(DeviceInterface* interface);
    std::vector<DeviceInterface*> interfaces() const;

    DeviceCallback* guiCallback_;
    DeviceHistoryBundle bundle_;
};

} // namespace gui
} // namespace plugin
