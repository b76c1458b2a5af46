#pragma once

#include <engine/device/model/DeviceTypeId.h>
#include <engine/model/Observer.h>
#include <engine/model/Registry.h>

#include <lumutil/XmlString.h>

#include <memory>
#include <set>

namespace lumgen {
namespace device {
namespace model {

/// The process-wide registry of device types, by numeric id and by xml id. Loading device types
/// announces each newly registered one with TypeRegistered (55).
class DeviceTypeRegistry : public lumgen::observer::Observable,
                           public util::Registry<DeviceTypeId, std::shared_ptr<DeviceType>> {
public:
    /// The kind of a device variable.
    enum VarT { Input = 0, Output = 1, StateVariable = 2, ConfigVariable = 3 };

    /// The plug-in kinds that device types may name; the registry's constructor adds "dialog",
    /// "simulation" and "toolbar".
    static std::set<util::XmlString> _pluginTypes;

    static DeviceTypeRegistry& singleton();

    /// Start-up: empties both maps.
    void init();
    /// Shut-down: empties both maps and the plug-in kinds. Observers stay.
    void done();

    bool addDeviceType(const DeviceTypeId& id, const util::XmlString& xmlId, std::shared_ptr<DeviceType> type) {
        return add(id, xmlId, std::move(type));
    }
    void removeDeviceType(const DeviceTypeId& id, const util::XmlString& xmlId) { remove(id, xmlId); }
    std::shared_ptr<DeviceType> getById(const DeviceTypeId& id) const { return get(id); }
    std::shared_ptr<DeviceType> getByXmlId(const util::XmlString& xmlId) const { return get(xmlId); }

    ~DeviceTypeRegistry() override;

private:
    DeviceTypeRegistry();
};

} // namespace model
} // namespace device
} // namespace lumgen
