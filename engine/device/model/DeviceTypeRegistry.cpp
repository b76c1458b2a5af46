#include <engine/device/model/DeviceTypeRegistry.h>

namespace lumgen {
namespace device {
namespace model {

std::set<util::XmlString> DeviceTypeRegistry::_pluginTypes;

DeviceTypeRegistry::DeviceTypeRegistry() {
    _pluginTypes.insert("dialog");
    _pluginTypes.insert("simulation");
    _pluginTypes.insert("toolbar");
}

DeviceTypeRegistry::~DeviceTypeRegistry() = default;

DeviceTypeRegistry& DeviceTypeRegistry::singleton() {
    static DeviceTypeRegistry registry;
    return registry;
}

void DeviceTypeRegistry::init() { clear(); }

void DeviceTypeRegistry::done() {
    clear();
    _pluginTypes.clear();
}

} // namespace model
} // namespace device
} // namespace lumgen
