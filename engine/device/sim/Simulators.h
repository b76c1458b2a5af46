#pragma once

#include <engine/device/gen/DeviceInstanceVisitor.h>

#include <lumutil/gen/Generator.h>

#include <memory>

namespace lumgen {
namespace sim {
namespace session {
class ExecutionSession;
} // namespace session
} // namespace sim

namespace device {
namespace sim {
namespace session {
class DeviceExecutionSession;
} // namespace session

/// The common part of the device passes of a run: a generator that visits one device instance at
/// a time (DeviceInstance::acceptGenerator, which does not descend into subdevices) and finds the
/// instance's device session in the run's session. A device without session is skipped silently.
/// Failures of the plug-in device (plugin::simulation::PluginException) pass through.
class DeviceSimulator : public lumutil::gen::Generator, public gen::DeviceInstanceVisitor {
public:
    explicit DeviceSimulator(std::shared_ptr<lumgen::sim::session::ExecutionSession> session);
    ~DeviceSimulator() override;

protected:
    /// The instance's device session in the run; empty when it has none.
    std::shared_ptr<session::DeviceExecutionSession>
    deviceSession(const std::shared_ptr<model::DeviceInstance>& instance) const;

private:
    std::shared_ptr<lumgen::sim::session::ExecutionSession> session_;
};

/// Starts the plug-in device of every device with a session (once, before the main program runs).
class StartSimulator : public DeviceSimulator {
public:
    using DeviceSimulator::DeviceSimulator;
    void visitDeviceInstance(std::shared_ptr<model::DeviceInstance> instance) override;
};

/// Stops the plug-in device of every device with a session (once, after the main program ended).
class StopSimulator : public DeviceSimulator {
public:
    using DeviceSimulator::DeviceSimulator;
    void visitDeviceInstance(std::shared_ptr<model::DeviceInstance> instance) override;
};

/// Lets the plug-in device deliver its inputs (before the units of a cycle step).
class ReadSimulator : public DeviceSimulator {
public:
    using DeviceSimulator::DeviceSimulator;
    void visitDeviceInstance(std::shared_ptr<model::DeviceInstance> instance) override;
};

/// Lets the plug-in device take its outputs (after the units of a cycle stepped).
class WriteSimulator : public DeviceSimulator {
public:
    using DeviceSimulator::DeviceSimulator;
    void visitDeviceInstance(std::shared_ptr<model::DeviceInstance> instance) override;
};

} // namespace sim
} // namespace device
} // namespace lumgen
