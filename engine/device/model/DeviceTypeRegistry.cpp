/*
 * Fills the device type registry from XML definition files in a directory tree and keeps it
 * consistent afterwards. loadDeviceTypes drives the work: a recursive scan builds and registers
 * one type per file, with its variables, subdevices, resources, unit variants, plug-ins and GUI
 * information. Repeated passes then link subdevice references and remove types that cannot be
 * linked or grow too large. A resource check follows, and observers are told of each newly
 * registered XML id. scanned_ holds the directories visited in one load, pending_ the XML ids not
 * yet announced, and _pluginTypes the plug-in kinds handed to every type.
 */
#include <engine/device/model/DeviceTypeRegistry.h>

#include <engine/device/model/DeviceType.h>
#include <engine/model/Exceptions.h>
#include <engine/model/GuiInfo.h>
#include <engine/model/Quoted.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorVariantDescriptor.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <exception>
#include <vector>

namespace lumgen {
namespace device {
namespace model {

using lumutil::Log;
using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMElement;

namespace fs = std::filesystem;

namespace {

// Deleter for the unique pointer holding a parsed document: Xerces documents are freed by release,
// not by delete.
struct DocumentRelease {
    void operator()(XERCES_CPP_NAMESPACE::DOMDocument* document) const { document->release(); }
};

/// The value of an integer attribute, or the default when it is absent or empty.
int intAttribute(const DOMElement* element, const char* name, int defaultValue) {
    if (DOMUtil::getAttribute(element, name).isEmpty())
        return defaultValue;
    return DOMUtil::getIntAttribute(element, name);
}

/// Sets a flag from a boolean attribute that is present and not empty.
template <class Setter>
void readFlag(const DOMElement* element, const char* name, Setter set) {
    if (!DOMUtil::getAttribute(element, name).isEmpty())
        set(DOMUtil::getBooleanAttribute(element, name));
}

} // namespace

// Plug-in kinds shared by every registry; the constructor and init fill them, and done empties
// them.
std::set<XmlString> DeviceTypeRegistry::_pluginTypes;

DeviceTypeRegistry::DeviceTypeRegistry() { fillPluginTypes(); }

void DeviceTypeRegistry::fillPluginTypes() { _pluginTypes = {"dialog", "simulation", "toolbar"}; }

DeviceTypeRegistry::~DeviceTypeRegistry() = default;

DeviceTypeRegistry& DeviceTypeRegistry::singleton() {
    // Built on first use; its constructor fills the plug-in kinds.
    static DeviceTypeRegistry registry;
    return registry;
}

void DeviceTypeRegistry::init() {
    clear();
    // done() emptied the kinds: a start-up after a shut-down needs them again.
    fillPluginTypes();
}

void DeviceTypeRegistry::done() {
    clear();
    _pluginTypes.clear();
}

bool DeviceTypeRegistry::renameDeviceType(const std::shared_ptr<DeviceType>& type, const XmlString& newXmlId) {
    // Only the object registered under its XML id is renamed inside the registry. type must not be
    // null, since it is dereferenced first.
    if (getByXmlId(type->getXmlId()) == type)
        return rename(*type, newXmlId);
    // The type is not the one registered under its xml id (a copy carries the xml id of the type it
    // was made from): that entry stays where it is, and the type only gets its new xml id.
    if (getByXmlId(newXmlId))
        return false;
    // An XML id already registered is refused first. The local registry holds nothing, so renaming
    // through it changes the type without touching any entry of this registry.
    util::Registry<DeviceTypeId, std::shared_ptr<DeviceType>> unregistered;
    return unregistered.rename(*type, newXmlId);
}

void DeviceTypeRegistry::loadDeviceTypes(const fs::path& directory) {
    // Kept so that the caller still sees the failure, rethrown only as the last step.
    std::exception_ptr failure;
    // Cleared before and after the scan, so each load starts with no visited directories and keeps
    // none.
    scanned_.clear();
    try {
        loadDeviceTypesRec(directory);
    } catch (...) {
        // The types registered before the failure are still resolved, checked and announced.
        failure = std::current_exception();
    }
    scanned_.clear();

    // resolveDeviceReferences returns false only when it has removed at least one type; passes
    // repeat until one finds nothing to remove.
    while (!resolveDeviceReferences()) {
    }

    // The check stops at the first duplicate and only logs; no type is removed for it.
    if (!checkDoubleResources())
        Log::singleton() << Log::Error << "Erroneous device type definition in " << quoted(directory.string())
                         << " (see previous error messages)!" << '\n';

    // pending_ is emptied before observers run, so it is empty while they are notified and
    // afterwards holds only ids from later loads.
    const std::set<XmlString> announced = std::move(pending_);
    pending_.clear();
    for (const XmlString& xmlId : announced)
        notify(lumgen::observer::TypeRegistered, this, orvek::core::variant::Variant(xmlId));

    if (failure)
        std::rethrow_exception(failure);
}

void DeviceTypeRegistry::loadDeviceTypesRec(const fs::path& directory) {
    std::error_code error;
    // A path that is not a directory, or cannot be examined, is skipped without a message.
    if (!fs::is_directory(directory, error))
        return;
    // A directory reached a second time (through a link) is not read again, so a link that points
    // back up the tree cannot make the scan go round.
    const fs::path canonical = fs::canonical(directory, error);
    // When canonical fails, the directory is read without the visited check.
    if (!error && !scanned_.insert(canonical).second)
        return;
    // Constructing the iterator can throw. For the top directory that reaches loadDeviceTypes; for
    // a subdirectory, the parent's per-entry handler logs it under the parent directory.
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        try {
            const fs::path& path = entry.path();
            const std::string name = path.filename().string();
            if (entry.is_directory()) {
                // Directories whose names start with a dot are not searched.
                if (!name.empty() && name[0] != '.')
                    loadDeviceTypesRec(path);
            } else if (entry.is_regular_file() && path.extension() == ".xml") {
                // Only files with the extension .xml are read; every other file is ignored.
                singleton().loadDeviceType(path);
            }
        } catch (const std::exception& exception) {
            // One bad file or subdirectory is logged and the scan goes on with the next entry;
            // exceptions not derived from std::exception leave the scan.
            Log::singleton() << Log::Error << "Error loading device type from " << quoted(directory.string()) << ": "
                             << exception.what() << '\n';
        }
    }
}

void DeviceTypeRegistry::loadDeviceType(const fs::path& file) {
    std::unique_ptr<XERCES_CPP_NAMESPACE::DOMDocument, DocumentRelease> document;
    try {
        document.reset(util::XmlSerializer().load(file.string(), true));
    } catch (const util::Exception& exception) {
        // A file that fails to parse is logged and skipped, and nothing is registered for it.
        Log::singleton() << Log::Error << exception.what() << '\n';
        return;
    }
    const DOMElement* root = document->getDocumentElement();
    const XmlString xmlId = DOMUtil::getAttribute(root, "dev:id");
    // An exception while building the type propagates before registration, so a file with a bad
    // variable leaves no partly built type in the registry.
    const std::shared_ptr<DeviceType> type = loadDeviceType(root, file);
    // Registered under the type's numeric id and the root's XML id, and only a successful
    // registration is queued for announcement; a refused one is warned about as a duplicate id.
    if (addDeviceType(type->getId(), xmlId, type))
        pending_.insert(xmlId);
    else
        Log::singleton() << Log::Warning << "Could not register device " << quoted(xmlId) << " : duplicate ID." << '\n';
}

std::shared_ptr<DeviceType> DeviceTypeRegistry::loadDeviceType(const DOMElement* element, const fs::path& path) {
    // Inline subdevice types come through here too, with the same file path, so they share the
    // file's directory and file name; only the root type of a file is registered.
    const auto type = DeviceType::create(DOMUtil::getAttribute(element, "dev:id"), path.parent_path(), path.filename());

    // A flag whose attribute is absent or empty keeps the false it was created with.
    readFlag(element, "dev:toplevel", [&](bool value) { type->setTopLevel(value); });
    readFlag(element, "dev:autoconnect", [&](bool value) { type->setAutoConnect(value); });
    readFlag(element, "dev:hidden", [&](bool value) { type->setHidden(value); });

    struct VariableKind {
        const char* container;
        const char* item;
        VarT kind;
    };
    // Each kind pairs its container tag and item tag with the variable kind; an absent container
    // is skipped.
    static const VariableKind kinds[] = {{"dev:inputs", "dev:input", Input},
                                         {"dev:outputs", "dev:output", Output},
                                         {"dev:state", "dev:statevar", StateVariable},
                                         {"dev:config", "dev:configvar", ConfigVariable}};
    for (const VariableKind& kind : kinds) {
        if (const DOMElement* container = DOMUtil::getUniqueChildElementByName(element, kind.container, false))
            loadVariableTypes(type, container, kind.kind, kind.item);
    }

    if (const DOMElement* subdevices = DOMUtil::getUniqueChildElementByName(element, "dev:subdevices", false))
        loadSubdevices(subdevices, type, path);
    if (const DOMElement* provides = DOMUtil::getUniqueChildElementByName(element, "dev:provides", false))
        loadProvides(provides, type);
    loadUTSpecs(DOMUtil::getUniqueChildElementByName(element, "dev:utspecs", false), type);
    if (const DOMElement* units = DOMUtil::getUniqueChildElementByName(element, "dev:units", false))
        loadUnits(units, type);

    // The plug-in description is requested even when there is no dev:plugins element, with the
    // type file's directory and the plug-in kinds.
    type->setPluginInfo(util::PluginInfo::create(path.parent_path().string(),
                                                 DOMUtil::getUniqueChildElementByName(element, "dev:plugins", false),
                                                 "dev", _pluginTypes));

    // GuiInfo is built from a null element when dev:guiinfo is absent.
    loadGuiInfo(DOMUtil::getUniqueChildElementByName(element, "dev:guiinfo", false), type);
    return type;
}

void DeviceTypeRegistry::loadVariableTypes(const std::shared_ptr<DeviceType>& type, const DOMElement* container,
                                           VarT kind, const XmlString& itemTag) {
    using lumgen::model::TypeRegistry;
    using lumgen::model::VariableType;
    for (const DOMElement* item : DOMUtil::getChildElementsByName(container, itemTag)) {
        const XmlString typeName = DOMUtil::getAttribute(item, "var:type");
        const auto dataType = TypeRegistry::singleton().getType(typeName);
        // An unknown data type throws TypeNotMapped with a null type id and the type name, which
        // abandons the whole file.
        if (!dataType)
            throw TypeNotMapped(lumgen::model::TypeId::null(), typeName);

        const std::string name = DOMUtil::getAttribute(item, "var:varname").toStdString();
        std::shared_ptr<VariableType> variableType;
        switch (kind) {
        case Input:
            variableType = type->addInput(dataType, name);
            break;
        case Output:
            variableType = type->addOutput(dataType, name);
            break;
        case StateVariable:
            variableType = type->addStateVariable(dataType, name);
            break;
        case ConfigVariable:
            variableType = type->addConfigVariable(dataType, name);
            break;
        }
        // Null means the name is already taken by one of the four kinds; the loader treats it as
        // an error rather than skipping the variable.
        if (!variableType)
            throw util::Exception("Could not add variable " + name + ". Device variable names must be unique!");

        // Default values are read before access and visibility, and a failed read aborts the
        // file's type.
        if (!VariableType::loadInitialValues(nullptr, variableType, item))
            throw util::Exception("Error retrieving default value for device variable type!");
        VariableType::loadAccessAndVisibility(variableType, item);
    }
}

void DeviceTypeRegistry::loadSubdevices(const DOMElement* element, const std::shared_ptr<DeviceType>& type,
                                        const fs::path& path) {
    for (const DOMElement* child : DOMUtil::getChildElements(element)) {
        const XmlString name = DOMUtil::getName(child);
        // An inline device's dev:id serves as both the instance name and the referred id, and its
        // type is built at once. A dev:deviceref becomes an empty entry under dev:instanceName
        // until resolution. Other child elements are ignored.
        if (name == XmlString("dev:device")) {
            const XmlString xmlId = DOMUtil::getAttribute(child, "dev:id");
            type->addSubdevice(xmlId, loadDeviceType(child, path), xmlId);
        } else if (name == XmlString("dev:deviceref")) {
            type->addSubdevice(DOMUtil::getAttribute(child, "dev:id"), nullptr,
                               DOMUtil::getAttribute(child, "dev:instanceName"));
        }
    }
}

void DeviceTypeRegistry::loadProvides(const DOMElement* element, const std::shared_ptr<DeviceType>& type) {
    for (const DOMElement* resource : DOMUtil::getChildElementsByName(element, "dev:resource")) {
        // Address defaults to 0 and quantity to 1 when the attribute is absent or empty, so a
        // resource element with only class and name gives one unit at address 0.
        type->resources().push_back(DeviceResource::create(
            DOMUtil::getAttribute(resource, "dev:class"), DOMUtil::getAttribute(resource, "dev:name"),
            intAttribute(resource, "dev:address", 0), intAttribute(resource, "dev:quantity", 1)));
    }
}

void DeviceTypeRegistry::loadUTSpecs(const DOMElement*, const std::shared_ptr<DeviceType>&) {}

void DeviceTypeRegistry::loadUnits(const DOMElement* element, const std::shared_ptr<DeviceType>& type) {
    for (const DOMElement* unit : DOMUtil::getChildElementsByName(element, "dev:unit")) {
        // A unit that yields no descriptor is skipped without a message.
        if (const auto variant = sdf::ActorVariantDescriptor::create(unit, nullptr, nullptr))
            type->actorVariants().add(variant);
    }
}

void DeviceTypeRegistry::loadGuiInfo(const DOMElement* element, const std::shared_ptr<DeviceType>& type) {
    type->setGuiInfo(lumgen::model::GuiInfo(element));
}

bool DeviceTypeRegistry::resolveDeviceReferences() {
    bool result = true;
    // Collects the failed types so the limit pass can skip them and each one is logged and removed
    // only once.
    std::vector<std::shared_ptr<DeviceType>> unresolved;
    for (auto entry = getByXmlIdBegin(); entry != getByXmlIdEnd(); ++entry) {
        // Resolution happens in place: types that did resolve keep their links even when another
        // type in this pass fails.
        if (!entry->second->resolveSubdeviceReferences(*this)) {
            unresolved.push_back(entry->second);
            result = false;
        }
    }
    // A type resolved early in the pass may have grown with the types it names, which were
    // resolved after it: the bounds of its tree are checked once all are in.
    for (auto entry = getByXmlIdBegin(); entry != getByXmlIdEnd(); ++entry) {
        const std::shared_ptr<DeviceType>& type = entry->second;
        // Types that already failed to resolve are not logged a second time.
        if (type->withinTreeLimits() || std::find(unresolved.begin(), unresolved.end(), type) != unresolved.end())
            continue;
        Log::singleton() << Log::Error << "Device " << quoted(type->getXmlId()) << " would have more than "
                         << DeviceType::maxTreeSize << " subdevices or more than " << DeviceType::maxTreeDepth
                         << " levels of them!" << '\n';
        unresolved.push_back(type);
        result = false;
    }
    // Removal waits until both passes are done, so the registry is not changed while it is
    // iterated. Each removed type is also dropped from pending_, so no observer hears of it.
    for (const auto& type : unresolved) {
        Log::singleton() << Log::Error << "Removing device " << quoted(type->getXmlId())
                         << " due to unresolvable subdevices." << '\n';
        removeDeviceType(type->getId(), type->getXmlId());
        pending_.erase(type->getXmlId());
    }
    return result;
}

bool DeviceTypeRegistry::checkDoubleResources() {
    // Each registered type gets its own collected set; the first duplicate anywhere ends the whole
    // check with false.
    for (auto entry = getByXmlIdBegin(); entry != getByXmlIdEnd(); ++entry) {
        ResourceSet collected;
        if (!checkDoubleResourcesRec(entry->second, collected))
            return false;
    }
    return true;
}

// Compares the resources gathered from the subtrees of different subdevice entries, and passes all
// resources of the subtree up through collected.
bool DeviceTypeRegistry::checkDoubleResourcesRec(const std::shared_ptr<DeviceType>& type, ResourceSet& collected) {
    // seen holds what earlier entries of this type brought; which resources count as the same is
    // decided by ResourceSet's ordering.
    ResourceSet seen;
    const DeviceTypeSubdevices& subdevices = type->subdevices();
    for (auto entry = subdevices.sorted_begin(); entry != subdevices.sorted_end(); ++entry) {
        const std::shared_ptr<DeviceType>& subdevice = entry->second.first;
        // Unresolved entries are warned about and left out of the check.
        if (!subdevice) {
            Log::singleton() << Log::Warning << "Skipping resource check for invalid subdevice reference "
                             << quoted(entry->first) << " in device type " << quoted(type->getXmlId()) << "!" << '\n';
            continue;
        }
        // Example: a type T with entries x and y both naming type U, which provides resource R.
        // x's subtree puts R into seen, y's subtree brings the same R again, the insert fails and
        // R is reported as defined twice.
        ResourceSet fresh;
        if (!checkDoubleResourcesRec(subdevice, fresh))
            return false;
        for (const auto& resource : fresh) {
            if (!seen.insert(resource).second) {
                Log::singleton() << Log::Error << "Resource name " << quoted(resource->getName()) << " of class "
                                 << quoted(resource->getResourceClass()) << " defined more than once!" << '\n';
                return false;
            }
            collected.insert(resource);
        }
    }
    // Own resources are added after the subdevices' and are not compared here; the caller compares
    // them with those of this entry's siblings.
    for (const auto& resource : type->resources())
        collected.insert(resource);
    return true;
}

} // namespace model
} // namespace device
} // namespace lumgen
