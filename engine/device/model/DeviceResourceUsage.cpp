/*
 * Tracks how much of each named resource is left across a tree of usage nodes that mirrors a
 * device instance and its subdevices. Each node maps its resources to remaining counts, which
 * start at each resource's quantity. claim takes units from children first and then from the
 * node's own resources. free walks in the reverse order, own resources first and then children
 * from last to first. Both return how much they managed, which can be less than asked.
 */
#include <engine/device/model/DeviceResourceUsage.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceResource.h>

namespace lumgen {
namespace device {
namespace model {

// Children are built recursively with this node as parent, so the whole subtree exists once
// construction ends.
DeviceResourceUsage::DeviceResourceUsage(const sdf::Model* program, DeviceInstance* instance,
                                         DeviceResourceUsage* parent)
    : program_(program), instance_(instance), parent_(parent) {
    for (const auto& entry : instance->subdevices())
        children_[entry.second.get()] = std::make_unique<DeviceResourceUsage>(program, entry.second.get(), this);
    // An instance without a device type contributes only its dynamic resources.
    if (const auto& type = instance->deviceType())
        for (const auto& resource : type->resources())
            available_[resource] = resource->getQuantity();
    for (auto it = instance->getDynamicResourcesBegin(); it != instance->getDynamicResourcesEnd(); ++it)
        addResource(it->second);
}

DeviceResourceUsage::~DeviceResourceUsage() = default;

// Adding a resource already present resets its remaining count to the full quantity. A null
// pointer is ignored.
void DeviceResourceUsage::addResource(const std::shared_ptr<DeviceResource>& resource) {
    if (resource)
        available_[resource] = resource->getQuantity();
}

void DeviceResourceUsage::removeResource(const std::shared_ptr<DeviceResource>& resource) {
    available_.erase(resource);
}

// Checks direct children before searching deeper, depth-first. Returns null when the instance is
// not in this subtree.
DeviceResourceUsage* DeviceResourceUsage::findUsage(const DeviceInstance* instance) {
    if (instance == instance_)
        return this;
    const auto found = children_.find(instance);
    if (found != children_.end())
        return found->second.get();
    for (const auto& entry : children_)
        if (DeviceResourceUsage* usage = entry.second->findUsage(instance))
            return usage;
    return nullptr;
}

int DeviceResourceUsage::claim(const util::XmlString& name, int amount) {
    int sum = 0;
    for (const auto& entry : children_) {
        // Each child is asked only for what is still missing: for amount 5, if the first child
        // gives 3, the next is asked for 2.
        sum += entry.second->claim(name, amount - sum);
        if (sum == amount)
            return amount;
    }
    for (auto& [resource, remaining] : available_) {
        if (resource->getName() != name)
            continue;
        // A resource with enough left covers the rest. Otherwise it is drained and the search
        // moves on.
        if (remaining >= amount - sum) {
            remaining -= amount - sum;
            return amount;
        }
        sum += remaining;
        remaining = 0;
    }
    return sum;
}

int DeviceResourceUsage::free(const util::XmlString& name, int amount) {
    int sum = 0;
    for (auto it = available_.rbegin(); it != available_.rend(); ++it) {
        if (it->first->getName() != name)
            continue;
        std::int32_t& remaining = it->second;
        const std::int32_t quantity = it->first->getQuantity();
        // Each matching resource is refilled up to its quantity. The surplus goes to earlier
        // entries, then to the children.
        if (remaining + amount - sum <= quantity) {
            remaining += amount - sum;
            return amount;
        }
        sum += quantity - remaining;
        remaining = quantity;
    }
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        sum += it->second->free(name, amount - sum);
        if (sum == amount)
            return amount;
    }
    return sum;
}

int DeviceResourceUsage::remainingQuantity(const util::XmlString& name, const DeviceInstance* instance, int limit) {
    // Counting covers the whole top-level device. A null instance matches no node and gives 0.
    return countRemaining(name, instance ? instance->topLevelDeviceInstance() : nullptr, limit);
}

int DeviceResourceUsage::countRemaining(const util::XmlString& name, const DeviceInstance* instance, int limit) {
    DeviceResourceUsage* node = findUsage(instance);
    if (!node)
        return 0;
    int sum = 0;
    for (const auto& [resource, remaining] : node->available_)
        if (resource->getName() == name)
            sum += remaining;
    // A negative limit means no limit. Once the sum exceeds the limit, counting stops early, so
    // the result is only a lower bound.
    if (limit >= 0 && sum > limit)
        return sum;
    for (const auto& entry : node->children_) {
        sum += entry.second->countRemaining(name, entry.first, limit);
        if (limit >= 0 && sum > limit)
            break;
    }
    return sum;
}

} // namespace model
} // namespace device
} // namespace lumgen
