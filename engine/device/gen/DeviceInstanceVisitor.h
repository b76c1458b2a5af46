#pragma once

#include <memory>

namespace lumgen {
namespace device {

namespace model {
class DeviceInstance;
} // namespace model

namespace gen {

/// The visitor interface of device instances: the project file writer and the device passes of a
/// run. DeviceInstance::acceptGenerator throws NoDeviceInstanceVisitor for any other generator.
class DeviceInstanceVisitor {
public:
    virtual ~DeviceInstanceVisitor();
    virtual void visitDeviceInstance(std::shared_ptr<model::DeviceInstance> instance) = 0;
};

} // namespace gen
} // namespace device
} // namespace lumgen
