#pragma once

#include <memory>

namespace lumgen {
namespace device {
namespace model {
class DeviceType;
class DeviceTypeSubdevices;
class DeviceTypeActorVariants;
} // namespace model

namespace gen {

/// The visitor interface of device types, their subdevice tables and their unit-variant tables.
/// acceptGenerator of each throws NoDeviceTypeVisitor for any other generator.
class DeviceTypeVisitor {
public:
    virtual void visitDeviceType(const std::shared_ptr<model::DeviceType>& type) = 0;
    virtual void visitDeviceTypeSubdevices(model::DeviceTypeSubdevices& subdevices) = 0;
    virtual void visitDeviceTypeActorVariants(model::DeviceTypeActorVariants& actorVariants) = 0;
    virtual ~DeviceTypeVisitor();
};

} // namespace gen
} // namespace device
} // namespace lumgen
