#pragma once

#include <lumutil/Plugin.h>
#include <lumutil/SharedForThisEnabled.h>
#include <plugin/simulation/Delegate.h>
#include <plugin/simulation/Device.h>
#include <plugin/simulation/Interface.h>

namespace lumgen {
namespace device {

namespace model {
class DeviceInstance;
} // namespace model

namespace connection {

/// The link of a top-level device instance to its run-side plug-in: loads the "simulation" library
/// that the instance's device type names, keeps its interface, creates the plug-in device for the
/// instance's type id and owns the delegate through which the plug-in device calls back. Outside
/// runs the delegate's callback is the device instance; a run's device session re-points it.
///
/// util::Plugin's loadPlugin (the hook in which a holder makes its plug-in object) is implemented
/// by createDevice. Teardown calls the interface's deinit, then disposes of the plug-in device with
/// its remove(); the library stays loaded.
class Connection
    : public util::Plugin<plugin::simulation::Interface, plugin::simulation::Device, util::Destroy>,
      public util::SharedForThisEnabled<Connection> {
public:
    using PluginBase = util::Plugin<plugin::simulation::Interface, plugin::simulation::Device, util::Destroy>;

    /// The entry symbol of run-side plug-in libraries.
    static const char* const ENTRY_SYMBOL; ///< "pluginSimulationInterface"
    /// The plug-in kind whose library serves the run side of a device type.
    static const char* const PLUGIN_KIND; ///< "simulation"

    /// Loads the plug-in of the instance's device type and creates its device. Failures to load
    /// are logged and leave the connection without plug-in device. Throws util::Exception when the
    /// instance has no device type marked top-level.
    explicit Connection(model::DeviceInstance* instance);
    ~Connection() override;

    /// Creates the plug-in device through the interface for the plug-in id; logs when there is no
    /// interface or the plug-in serves no such device.
    void createDevice();
    void loadPlugin() override;

    /// The plug-in device; null when none could be made.
    plugin::simulation::Device* pluginDevice() const { return getPluginObject(); }
    model::DeviceInstance* deviceInstance() const { return instance_; }
    plugin::simulation::DeviceDelegate& delegate() { return delegate_; }
    const plugin::simulation::DeviceDelegate& delegate() const { return delegate_; }

private:
    model::DeviceInstance* instance_;
    plugin::simulation::DeviceDelegate delegate_;
};

} // namespace connection
} // namespace device
} // namespace lumgen
