/*
 * Implements the base's device helpers. Each helper fetches the device callback anew; without one,
 * reads give a default-constructed Variant and writes do nothing.
 */
#include "RobotUnit.h"

namespace vantro::units {

// key("numCameras", 2) gives "numCameras2". A negative number keeps its sign: key("a", -1, "_b")
// gives "a-1_b".
std::string key(const char* prefix, long long number, const char* suffix) {
    return prefix + std::to_string(number) + suffix;
}

orvek::core::variant::Id freshStamp() { return orvek::core::variant::Id::next(); }

Variant RobotUnit::deviceInput(const std::string& name) const {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    return device ? device->readInput(name.c_str()) : Variant();
}

Variant RobotUnit::deviceState(const std::string& name) const {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    return device ? device->readStateVariable(name.c_str()) : Variant();
}

Variant RobotUnit::deviceConfig(const std::string& name) const {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    return device ? device->readConfigVariable(name.c_str()) : Variant();
}

void RobotUnit::writeDeviceOutput(const std::string& name, const Variant& value) {
    if (plugin::simulation::DeviceCallback* device = getDeviceCallback())
        device->writeOutput(name.c_str(), value);
}

void RobotUnit::writeDeviceState(const std::string& name, const Variant& value) {
    if (plugin::simulation::DeviceCallback* device = getDeviceCallback())
        device->writeStateVariable(name.c_str(), value);
}

void RobotUnit::raiseCounter(const std::string& counter) {
    if (plugin::simulation::DeviceCallback* device = getDeviceCallback())
        device->writeStateVariable(counter.c_str(), Variant(device->readStateVariable(counter.c_str()).toUInt() + 1u));
}

}  // namespace vantro::units
