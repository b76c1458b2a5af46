#pragma once

#include <lumutil/XmlString.h>

#include <cstdint>
#include <memory>
#include <string>

namespace lumgen {
namespace device {
namespace model {

/// A resource that a device type provides to the unit variants of its devices: a class, a name,
/// an address and how many units of it there are. Unit variants require resources by name.
class DeviceResource {
public:
    DeviceResource(const util::XmlString& resourceClass, const util::XmlString& name, std::int32_t address = 0,
                   std::int32_t quantity = 1);
    static std::shared_ptr<DeviceResource> create(const util::XmlString& resourceClass, const util::XmlString& name,
                                                  std::int32_t address = 0, std::int32_t quantity = 1);
    virtual ~DeviceResource();

    /// A new resource with the same class, name, address and quantity.
    std::shared_ptr<DeviceResource> clone() const;

    const util::XmlString& getResourceClass() const { return resourceClass_; }
    const util::XmlString& getName() const { return name_; }
    std::int32_t getAddress() const { return address_; }
    std::int32_t getQuantity() const { return quantity_; }
    /// The class followed directly by the name (UTF-8): the identity of the resource in the check
    /// for resources that a device offers twice. Made when asked for: most resources are never
    /// compared (each writer of a global variable has one).
    std::string getKey() const;

private:
    util::XmlString resourceClass_;
    util::XmlString name_;
    std::int32_t address_;
    std::int32_t quantity_;
};

/// Orders shared resources by their keys.
struct DeviceResourceKeyLess {
    bool operator()(const std::shared_ptr<DeviceResource>& a, const std::shared_ptr<DeviceResource>& b) const {
        return a->getKey() < b->getKey();
    }
};

} // namespace model
} // namespace device
} // namespace lumgen
