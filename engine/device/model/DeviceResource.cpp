/*
 * Builds device resources, either directly or as shared objects through create, and derives from a
 * resource its lookup key and an independent copy. clone goes through create, so every copy is
 * owned by a shared pointer.
 */
#include <engine/device/model/DeviceResource.h>

namespace lumgen {
namespace device {
namespace model {

DeviceResource::DeviceResource(const util::XmlString& resourceClass, const util::XmlString& name,
                               std::int32_t address, std::int32_t quantity)
    : resourceClass_(resourceClass), name_(name), address_(address), quantity_(quantity) {}

std::shared_ptr<DeviceResource> DeviceResource::create(const util::XmlString& resourceClass,
                                                       const util::XmlString& name, std::int32_t address,
                                                       std::int32_t quantity) {
    return std::make_shared<DeviceResource>(resourceClass, name, address, quantity);
}

DeviceResource::~DeviceResource() = default;

// Each call converts both strings anew, so every comparison in DeviceResourceKeyLess rebuilds two
// keys.
std::string DeviceResource::getKey() const { return resourceClass_.toStdString() + name_.toStdString(); }

std::shared_ptr<DeviceResource> DeviceResource::clone() const {
    return create(resourceClass_, name_, address_, quantity_);
}

} // namespace model
} // namespace device
} // namespace lumgen
