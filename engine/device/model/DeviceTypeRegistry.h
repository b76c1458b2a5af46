#pragma once

#include <engine/device/model/DeviceResource.h>
#include <engine/device/model/DeviceTypeId.h>
#include <engine/model/Observer.h>
#include <engine/model/Registry.h>

#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <filesystem>
#include <memory>
#include <set>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace device {
namespace model {

class DeviceType;

/// The process-wide registry of device types, by numeric id and by xml id. Loading device types
/// announces each newly registered one with TypeRegistered (55).
///
/// A device directory holds device-type files ("*.xml", at any depth below it, hidden directories
/// skipped), one type each. loadDeviceTypes reads them all, registers their types, resolves the
/// subdevice references between types, checks that no two subdevices of a type offer the same
/// resource and then announces the new types in the order of their xml ids. Problems are logged;
/// a file that cannot be read, or a type that cannot be built or whose subdevices cannot be
/// resolved, is left out.
///
/// The registry has no lock: types are loaded on the starting thread before any run starts.
class DeviceTypeRegistry : public lumgen::observer::Observable,
                           public util::Registry<DeviceTypeId, std::shared_ptr<DeviceType>> {
public:
    /// The kind of a device variable.
    enum VarT { Input = 0, Output = 1, StateVariable = 2, ConfigVariable = 3 };

    /// The plug-in kinds that device types may name: "dialog", "simulation" and "toolbar", filled by
    /// the registry's constructor and again by init.
    static std::set<util::XmlString> _pluginTypes;

    static DeviceTypeRegistry& singleton();

    /// Start-up: empties both maps and fills the plug-in kinds.
    void init();
    /// Shut-down: empties both maps and the plug-in kinds. Observers stay.
    void done();

    /// Loads every device-type file below the directory (nothing when it does not exist or is not
    /// a directory). A failure to read the directory itself is passed on, after the types read
    /// until then have been resolved, checked and announced.
    void loadDeviceTypes(const std::filesystem::path& directory);
    /// Builds a device type from a device-type element (a document element, an inline dev:device or
    /// a project file's md:type), taking its directory and file name from `path` (an empty path
    /// gives empty ones). The type is not registered. Throws lumgen::TypeNotMapped for a variable of
    /// an unknown type and util::Exception for other faults of the variables.
    std::shared_ptr<DeviceType> loadDeviceType(const XERCES_CPP_NAMESPACE::DOMElement* element,
                                               const std::filesystem::path& path);

    bool addDeviceType(const DeviceTypeId& id, const util::XmlString& xmlId, std::shared_ptr<DeviceType> type) {
        return add(id, xmlId, std::move(type));
    }
    void removeDeviceType(const DeviceTypeId& id, const util::XmlString& xmlId) { remove(id, xmlId); }
    std::shared_ptr<DeviceType> getById(const DeviceTypeId& id) const { return get(id); }
    std::shared_ptr<DeviceType> getByXmlId(const util::XmlString& xmlId) const { return get(xmlId); }
    /// Gives the type a new xml id and moves its entry, when it is the type registered under its old
    /// one; false when the new xml id is taken.
    bool renameDeviceType(const std::shared_ptr<DeviceType>& type, const util::XmlString& newXmlId);

    /// Resolves the subdevice references of every registered type, in xml-id order, and removes each
    /// type that has an unresolvable one (logged). False when a type was removed.
    bool resolveDeviceReferences();

    /// The xml ids registered by the running load and not yet announced.
    const std::set<util::XmlString>& pending() const { return pending_; }

    ~DeviceTypeRegistry() override;

private:
    /// Sets the plug-in kinds to the three that device types may name.
    static void fillPluginTypes();
    /// Resources ordered and identified by their keys (class followed by name).
    using ResourceSet = std::set<std::shared_ptr<DeviceResource>, DeviceResourceKeyLess>;

    DeviceTypeRegistry();

    void loadDeviceTypesRec(const std::filesystem::path& directory);
    void loadDeviceType(const std::filesystem::path& file);
    void loadVariableTypes(const std::shared_ptr<DeviceType>& type, const XERCES_CPP_NAMESPACE::DOMElement* container,
                           VarT kind, const util::XmlString& itemTag);
    void loadSubdevices(const XERCES_CPP_NAMESPACE::DOMElement* element, const std::shared_ptr<DeviceType>& type,
                        const std::filesystem::path& path);
    void loadProvides(const XERCES_CPP_NAMESPACE::DOMElement* element, const std::shared_ptr<DeviceType>& type);
    /// The specialisations of a device-type file are found through the unit variants that name them.
    void loadUTSpecs(const XERCES_CPP_NAMESPACE::DOMElement* element, const std::shared_ptr<DeviceType>& type);
    void loadUnits(const XERCES_CPP_NAMESPACE::DOMElement* element, const std::shared_ptr<DeviceType>& type);
    void loadGuiInfo(const XERCES_CPP_NAMESPACE::DOMElement* element, const std::shared_ptr<DeviceType>& type);
    bool checkDoubleResources();
    bool checkDoubleResourcesRec(const std::shared_ptr<DeviceType>& type, ResourceSet& collected);

    std::set<util::XmlString> pending_;
    /// The directories read by the running load.
    std::set<std::filesystem::path> scanned_;
};

} // namespace model
} // namespace device
} // namespace lumgen
