/*
 * Keeps the project's "Variables" device in step with the project's global variables. create
 * registers the device for four project roles and offers a reader and a writer variant for each
 * variable already there; on_notify then routes additions, removals and renames to
 * insertActorVariants, removeActorVariants and renameActorVariants. offers_ keeps, per variable
 * object, the lists the last offer or withdrawal returned and the writer's resource.
 * insertActorVariants puts those lists back when both are non-empty and builds fresh variants only
 * otherwise.
 */
#include <engine/device/model/VariableDevice.h>

#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>

#include <string>

namespace lumgen {
namespace device {
namespace model {

using lumgen::model::GlobalVariable;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

// The name handed to DeviceInstance at construction.
const util::XmlString deviceName("Variables");

/// The reader and writer unit types of a global variable; empty names for a type without them.
struct VariableUnitTypes {
    util::XmlString reader;
    util::XmlString writer;
};

// Picks a unit-type suffix from the xml id that getXmlId(false) gives for the variable's type. A
// variable without a type gets an empty id and, like every type other than the four listed, empty
// names. For example, a "pose" variable yields reader and writer names that end in "Pose".
VariableUnitTypes unitTypesOf(const GlobalVariable& variable) {
    const auto& type = variable.getType();
    const std::string typeId = type ? type->getXmlId(false).toStdString() : std::string();
    const char* suffix = typeId == "float"         ? "Float"
                         : typeId == "pose"        ? "Pose"
                         : typeId == "string"      ? "String"
                         : typeId == "floatvector" ? "FloatVector"
                                                   : nullptr;
    // Empty names are how insertActorVariants learns that the variable gets no variants.
    if (!suffix)
        return {};
    return {util::XmlString(std::string("Orvek GmbH Global Variable Reader ") + suffix),
            util::XmlString(std::string("Orvek GmbH Global Variable Writer ") + suffix)};
}

// A variable named "speed" gives "speed reader" and "speed writer". Removal and rename rebuild
// these names from the variable's current name.
util::XmlString readerName(const std::string& variable) { return util::XmlString(variable + " reader"); }
util::XmlString writerName(const std::string& variable) { return util::XmlString(variable + " writer"); }

/// The global variable a notification carries; empty for any other payload.
std::shared_ptr<GlobalVariable> variableOf(const Variant& payload) {
    // get yields null when the payload holds another type, so on_notify ignores such a
    // notification.
    const auto* variable = payload.get<std::shared_ptr<GlobalVariable>>();
    return variable ? *variable : nullptr;
}

} // namespace

// Reached only through create, which also wires the device to the project.
VariableDevice::VariableDevice(lumgen::model::Project* project)
    : DeviceInstance(nullptr, project, deviceName, nullptr) {}

VariableDevice::~VariableDevice() { offers_.clear(); }

// With a null project the device has no observers and no variants.
std::shared_ptr<DeviceInstance> VariableDevice::create(lumgen::model::Project* project) {
    std::shared_ptr<VariableDevice> device(new VariableDevice(project));
    if (project) {
        for (roles::DataRole role :
             {roles::GlobalVariableAdded, roles::GlobalVariableRemoved, roles::VariableRenamed, roles::TypeChanged})
            project->registerObserver(role, device.get());
        // Variables added later arrive through GlobalVariableAdded.
        for (auto it = project->getGlobalVariablesBegin(); it != project->getGlobalVariablesEnd(); ++it)
            device->insertActorVariants(lumgen::model::Project::globalVariableFromIterator(it));
    }
    return device;
}

void VariableDevice::on_notify(const roles::DataRole& role, roles::Observable* source, const Variant& payload) {
    switch (role) {
    case roles::GlobalVariableAdded:
        if (const auto variable = variableOf(payload))
            insertActorVariants(variable);
        return;
    case roles::GlobalVariableRemoved:
        if (const auto variable = variableOf(payload))
            removeActorVariants(variable);
        return;
    case roles::VariableRenamed:
        if (const auto variable = variableOf(payload))
            renameActorVariants(variable);
        return;
    // Type changes leave the offered variants untouched and do not reach the base.
    case roles::TypeChanged:
        return;
    default:
        // Every other role gets DeviceInstance's handling.
        DeviceInstance::on_notify(role, source, payload);
        return;
    }
}

void VariableDevice::insertActorVariants(std::shared_ptr<GlobalVariable> variable) {
    const std::string& name = variable->getVarName();
    const auto offered = offers_.find(variable);
    // Reuse needs both lists from an earlier offer. A variable with only one list falls through
    // and is offered afresh.
    if (offered != offers_.end() && !offered->second.reader.empty() && !offered->second.writer.empty()) {
        // A variant still offered (the variable is filed anew, or its removal was refused) keeps its
        // use count and the claims on its resource: putting its list back would reset both.
        const Offer& offer = offered->second;
        // Only a list that is no longer among the dynamic variants is put back, so a second
        // GlobalVariableAdded for an offered variable changes nothing.
        if (!isOffered(offer.reader))
            reinsertDynamicActorVariant(offer.reader, nullptr);
        // The writer gets its stored resource back, which keeps its claims intact.
        if (!isOffered(offer.writer))
            reinsertDynamicActorVariant(offer.writer, offer.writerResource);
        return;
    }
    const VariableUnitTypes types = unitTypesOf(*variable);
    const auto& registry = sdf::ActorTypeRegistry::singleton();
    // Such a variable gets no entry in offers_ at all.
    if (types.reader.isEmpty() || !registry.getType(types.reader) || !registry.getType(types.writer))
        return;
    // Each list is kept once it is offered, also when the other cannot be.
    ActorVariantList reader = addDynamicActorVariant(readerName(name), types.reader, true, false,
                                                     util::XmlString(name), util::XmlString(), 0, nullptr);
    // The entry is made after the reader call returns. The reader is added with 0 and no resource
    // pointer; the writer is added with 1 and &resource, and the resource filled in there is
    // stored for reinsertion.
    Offer& offer = offers_[variable];
    offer.reader = std::move(reader);
    std::shared_ptr<DeviceResource> resource;
    offer.writer = addDynamicActorVariant(writerName(name), types.writer, true, false, util::XmlString(name),
                                          util::XmlString(), 1, &resource);
    offer.writerResource = resource;
}

// For each variant in the list that has no model, looks for the same pointer among the device's
// dynamic variants. Variants with a model are skipped, and an empty list is never offered.
bool VariableDevice::isOffered(const ActorVariantList& list) const {
    for (const auto& variant : list)
        if (variant && !variant->getModel())
            for (auto it = getDynamicActorVariantsBegin(); it != getDynamicActorVariantsEnd(); ++it)
                if (it->second == variant)
                    return true;
    return false;
}

void VariableDevice::removeActorVariants(std::shared_ptr<GlobalVariable> variable) {
    // A variable that never got variants has none to withdraw.
    const auto offered = offers_.find(variable);
    // The entry stays in offers_ and takes what withdrawal returns, so a later insert can bring
    // the same variants back.
    if (offered == offers_.end() || offered->second.reader.empty() || offered->second.writer.empty())
        return;
    const std::string& name = variable->getVarName();
    // The names come from the variable's current name, which must still match the one used at the
    // offer or the last rename.
    offered->second.reader = removeDynamicActorVariant(readerName(name));
    offered->second.writer = removeDynamicActorVariant(writerName(name));
}

void VariableDevice::renameActorVariants(std::shared_ptr<GlobalVariable> variable) {
    const std::string& name = variable->getVarName();
    // A variable without an entry was never offered.
    const auto offered = offers_.find(variable);
    if (offered == offers_.end())
        return;
    // Each list is renamed through its first variant's current name to the name built from the
    // variable's new name. An empty list is skipped.
    const auto rename = [this, &name](const ActorVariantList& list, const util::XmlString& newName) {
        if (!list.empty())
            renameDynamicActorVariant(list.front()->getName(), newName, util::XmlString(name), nullptr);
    };
    rename(offered->second.reader, readerName(name));
    rename(offered->second.writer, writerName(name));
}

} // namespace model
} // namespace device
} // namespace lumgen
