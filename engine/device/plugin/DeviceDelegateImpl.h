#pragma once

// The headers that name the plug-in contract as plugin::... from inside lumgen::device come first:
// below, lumgen::device::plugin hides the global ::plugin there.
#include <engine/device/connection/Connection.h>
#include <engine/device/model/DeviceInstance.h>
#include <engine/device/sim/session/DeviceExecutionSession.h>
#include <engine/model/Observer.h>

#include <orvek/core/variant/Variant.h>
#include <plugin/gui/DeviceDelegate.h>

#include <memory>
#include <mutex>

namespace lumgen {
namespace sim {
namespace session {
class ExecutionSession;
} // namespace session
} // namespace sim

namespace device {
namespace plugin {

/// The delegate through which an editor-side plug-in widget of a device sees its device instance.
///
/// While the user edits, the widget's run-side callback is the device instance and value and
/// property changes of the instance's variables (ValueChanged 30, PropertyChanged 32) become
/// one-value histories. While a program runs, the callback is the device's run session and the
/// run's polled histories (VariableHistory 51) are gathered and handed to the widget when the run
/// announces a poll (HistoryPolled 50). The delegate learns of a run from ExecutionSessionChanged
/// (49) on the device instance, and asks for a run that is already going on when it is made
/// (ExecutionSessionRequested 52).
///
/// A device without a session in the run (no plug-in device) keeps the device instance as the
/// widget's callback for the length of the run.
///
/// Threads: 30 and 32 arrive on the thread that changes the model, 49 on the thread that starts or
/// ends the run, 50 and 51 on the thread that polls; the mutex serialises the history bundle
/// against flush.
class DeviceDelegateImpl : public ::plugin::gui::DeviceDelegate, public lumgen::observer::Observer {
public:
    explicit DeviceDelegateImpl(std::shared_ptr<model::DeviceInstance> instance);
    ~DeviceDelegateImpl() override;
    DeviceDelegateImpl(const DeviceDelegateImpl&) = delete;
    DeviceDelegateImpl& operator=(const DeviceDelegateImpl&) = delete;

    /// Hands the gathered histories to the widgets, under the mutex.
    void flush() override;

    /// The device connected or disconnected, posted a message (the role and value of a
    /// DeviceMessage payload), or the user interface language changed: passed on to the widgets.
    void connected();
    void disconnected();
    void messageReceived(::plugin::plugin::DataRole role, const orvek::core::variant::Variant& value);
    void translate();

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

    const std::shared_ptr<model::DeviceInstance>& getDeviceInstance() const { return instance_; }
    /// The run the delegate follows; empty outside runs.
    std::shared_ptr<lumgen::sim::session::ExecutionSession> getExecutionSession() const;

private:
    void runStarted(const std::shared_ptr<lumgen::sim::session::ExecutionSession>& session);
    void runEnded();
    /// The callback of the widgets outside runs.
    ::plugin::simulation::DeviceCallback* instanceCallback() const;

    std::shared_ptr<model::DeviceInstance> instance_;
    std::shared_ptr<lumgen::sim::session::ExecutionSession> session_;
    /// The device session the widgets talk to during a run, kept while they may.
    std::shared_ptr<sim::session::DeviceExecutionSession> deviceSession_;
    /// Guards the history bundle. Recursive: a widget that writes its device while flush hands it
    /// the news comes back here on the same thread.
    mutable std::recursive_mutex mutex_;
    /// Guards the two session pointers only; nothing is called under it.
    mutable std::mutex sessionMutex_;
};

} // namespace plugin
} // namespace device
} // namespace lumgen
