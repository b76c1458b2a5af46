#pragma once

#include <lumutil/XmlString.h>

#include <cstdint>
#include <map>
#include <memory>

namespace lumgen {
namespace sdf {
class Model;
} // namespace sdf

namespace device {
namespace model {

class DeviceInstance;
class DeviceResource;

/// The account of the resources of one device tree for one data-flow program: a tree of records
/// that mirrors the subdevice tree of the instance it is made for, each holding the remaining
/// quantity of every resource its instance offers (the device type's resources and the private
/// resources of offered unit variants).
///
/// Resources match a requested name exactly; the class is not compared, and the remaining
/// quantities of resources of one name add up. A claim takes from subdevices before the instance's
/// own resources; a release refills the instance's own resources first and walks everything in the
/// opposite order, so that what a claim took last is given back first.
///
/// The tree has no lock: it is used on the thread that edits the project. It neither logs nor
/// notifies.
class DeviceResourceUsage {
public:
    /// Builds the record of the instance and, recursively, those of its subdevice instances.
    DeviceResourceUsage(const sdf::Model* program, DeviceInstance* instance, DeviceResourceUsage* parent);
    virtual ~DeviceResourceUsage();
    DeviceResourceUsage(const DeviceResourceUsage&) = delete;
    DeviceResourceUsage& operator=(const DeviceResourceUsage&) = delete;

    /// Sets the remaining quantity of the resource to its full quantity.
    void addResource(const std::shared_ptr<DeviceResource>& resource);
    /// Forgets the resource and what remains of it; a resource not held is no error.
    void removeResource(const std::shared_ptr<DeviceResource>& resource);
    /// The record of the instance in this subtree; null when there is none.
    DeviceResourceUsage* findUsage(const DeviceInstance* instance);

    /// Takes up to `amount` units of resources of that name from the subtree; the amount taken.
    int claim(const util::XmlString& name, int amount);
    /// Gives up to `amount` units back (never above a resource's quantity); the amount given back.
    int free(const util::XmlString& name, int amount);
    /// What remains of resources of that name in the whole tree of the instance's top-level
    /// instance, counted until it exceeds a limit of 0 or more (a negative limit counts it all).
    int remainingQuantity(const util::XmlString& name, const DeviceInstance* instance, int limit);
    /// The same count for the subtree of the instance's record; 0 when it has none here.
    int countRemaining(const util::XmlString& name, const DeviceInstance* instance, int limit);

    const sdf::Model* getProgram() const { return program_; }
    DeviceInstance* getDeviceInstance() const { return instance_; }
    DeviceResourceUsage* getParent() const { return parent_; }

private:
    const sdf::Model* program_;
    DeviceInstance* instance_;
    DeviceResourceUsage* parent_;
    std::map<const DeviceInstance*, std::unique_ptr<DeviceResourceUsage>> children_;
    std::map<std::shared_ptr<DeviceResource>, std::int32_t> available_;
};

} // namespace model
} // namespace device
} // namespace lumgen
