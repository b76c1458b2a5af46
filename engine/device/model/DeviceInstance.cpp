/*
 * Models one device instance of a project outside runs and answers the plug-in's callbacks there.
 * Creation builds variables from the device type and subdevices recursively; top-level types also
 * get a Connection, kept only when it has a plug-in device. Each program gets copies of the type's
 * variants and of the dynamically offered ones, keyed by program and name. The top-level instance
 * holds the tree's resource usage records and use counts. Dynamic variants, inputs and outputs
 * change with notifications and plug-in calls, and their names go out as C string arrays the
 * instance owns.
 */
#include <engine/device/model/DeviceInstance.h>

#include <engine/device/connection/Connection.h>
#include <engine/device/gen/DeviceInstanceVisitor.h>
#include <engine/device/model/DeviceResourceUsage.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Project.h>
#include <engine/model/Quoted.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/Variable.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Model.h>

#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>
#include <plugin/simulation/Device.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace lumgen {
namespace device {
namespace model {

using lumgen::model::Variable;
using lumgen::model::VariableType;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

// Gives the shared log already set to warning level; callers stream the message and end it with a
// newline.
lumutil::Log& warning() { return lumutil::Log::singleton() << lumutil::Log::Warning; }

// Null when the name is absent; the container's find signals absence with sorted_end.
std::shared_ptr<Variable> find(const DeviceInstance::VariableContainer& container, const std::string& name) {
    const auto found = container.find(name);
    return found == container.sorted_end() ? nullptr : found->second;
}

// Matches by name only: a different Variable object with the same name counts as held, and null
// never does.
bool holdsNameOf(const DeviceInstance::VariableContainer& container, const std::shared_ptr<Variable>& variable) {
    return variable && container.contains(variable->getVarName());
}

/// A variable per variable type of the type's container, in the type's declaration order; every
/// device variable is read-write whatever its variable type declares.
void makeVariables(const DeviceType::VariableTypeContainer& types, DeviceInstance::VariableContainer& variables) {
    for (const auto& [name, variableType] : types)
        variables.insert(name, Variable::create(variableType, variableType->getType(), VariableType::ReadWrite));
}

/// A NUL-terminated copy of the text, owned by the caller (freed by freeNames).
char* copyText(const std::string& text) {
    // One byte more than the length holds the terminating NUL, which memcpy takes from c_str.
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

/// The numbers of private resources: the first one of a process is "Dynamic Resource1".
std::atomic<unsigned long> dynamicResourceCounter{1};

// Serves both as the class of each private resource and as the prefix of its name, with the
// counter value appended.
const util::XmlString dynamicResourceClass("Dynamic Resource");

/// Whether two sets of attributes hold the same keys, spelled alike, in the same order, with the
/// same values and no child trees.
bool sameAttributes(const util::KeyValue& a, const util::KeyValue& b) {
    // Lengths are compared first, so the pairwise walk below never runs past either list.
    const auto& x = a.entries();
    const auto& y = b.entries();
    if (x.size() != y.size())
        return false;
    // Any child tree makes the sets unequal, even identical ones, so attributes with children are
    // never shared.
    for (auto p = x.begin(), q = y.begin(); p != x.end(); ++p, ++q)
        if (p->first != q->first || p->second.hasValue() != q->second.hasValue() ||
            p->second.value() != q->second.value() || p->second.child() || q->second.child())
            return false;
    return true;
}

/// The kind texts of the property warnings.
const char* const ofInput = " of nonexistent input ";
const char* const ofOutput = " of nonexistent output ";
const char* const ofStateVariable = " of nonexistent state variable ";
const char* const ofConfigVariable = " of nonexistent configuration variable ";

} // namespace

// ---- construction ----

DeviceInstance::DeviceInstance(const std::shared_ptr<DeviceType>& type, lumgen::model::Project* project,
                               const util::XmlString& name, DeviceInstance* parent)
    : project_(project), deviceType_(type), instanceName_(project ? project->generateUniqueDeviceInstanceName(name)
                                                                  : name),
      topLevel_(parent ? parent->topLevelDeviceInstance() : this), useCount_(0), parent_(parent),
      variantNames_(nullptr), variantTypes_(nullptr), variantCount_(0), dynamicInputNames_(nullptr),
      dynamicOutputNames_(nullptr), dynamicInputCount_(0), dynamicOutputCount_(0), connected_(true),
      hidden_(type ? type->isHidden() : false) {}

// build runs after construction, once the returned shared_ptr holds the instance; the subdevices
// it creates get this instance as parent and so share its top-level instance.
std::shared_ptr<DeviceInstance> DeviceInstance::create(const std::shared_ptr<DeviceType>& type,
                                                       lumgen::model::Project* project, const util::XmlString& name,
                                                       DeviceInstance* parent) {
    std::shared_ptr<DeviceInstance> instance(new DeviceInstance(type, project, name, parent));
    instance->build();
    return instance;
}

void DeviceInstance::build() {
    // An instance without a type gets no variables, subdevices, bindings or connection.
    if (!deviceType_)
        return;
    makeVariables(deviceType_->inputs(), inputs_);
    makeVariables(deviceType_->outputs(), outputs_);
    makeVariables(deviceType_->stateVariables(), stateVars_);
    makeVariables(deviceType_->configVariables(), configVars_);

    // Each entry pairs the declared subdevice name with its type; the type is null when it could
    // not be resolved.
    for (const auto& [declaredName, declaration] : deviceType_->subdevices()) {
        const std::shared_ptr<DeviceType>& subdeviceType = declaration.first;
        if (!subdeviceType) {
            warning() << "A subdevice below the device \"" << deviceType_->getXmlId()
                      << "\" could not be found and is hence not included in the component library!"
                      << " See also previous error messages." << '\n';
            continue;
        }
        // With a project, the subdevice's name is made unique and may differ from the declared
        // one; under one resulting name only the first subdevice is kept.
        auto subdevice = create(subdeviceType, project_, declaredName, this);
        if (!subdevices_.contains(subdevice->instanceName()))
            subdevices_.insert(subdevice->instanceName(), subdevice);
    }

    // Types not marked top-level stop here: they get no connection, and their program bindings
    // come from the top-level instance's recursion in sdfModelAdded.
    if (!deviceType_->isTopLevel())
        return;
    // Programs already in the project are bound now and later ones arrive through on_notify; the
    // call also recurses into the subdevices just made.
    if (project_)
        for (sdf::Model* program : programs())
            sdfModelAdded(program);
    // Cannot throw here, as the type was just checked to be top-level.
    connection_ = std::make_shared<connection::Connection>(this);
    // Dropping a connection without a plug-in device keeps the rule the class relies on: a
    // non-null connection_ has a plug-in device, so init, connect, disconnect and isConnected call
    // it unchecked.
    if (!connection_->pluginDevice())
        connection_.reset();
}

DeviceInstance::~DeviceInstance() {
    // The plug-in device goes first, while everything it may still ask for exists.
    connection_.reset();
    resourceUsages_.clear();
    // Each array is freed with its old count, so each count is zeroed only afterwards.
    freeNames(variantNames_, variantCount_);
    freeNames(variantTypes_, variantCount_);
    variantCount_ = 0;
    freeNames(dynamicInputNames_, dynamicInputCount_);
    dynamicInputCount_ = 0;
    freeNames(dynamicOutputNames_, dynamicOutputCount_);
    dynamicOutputCount_ = 0;
}

// count must be the length the array was built with. A null array ignores it, and the pointer is
// nulled so a second call does nothing.
void DeviceInstance::freeNames(char**& names, int count) {
    if (!names)
        return;
    for (int i = 0; i < count; ++i)
        delete[] names[i];
    delete[] names;
    names = nullptr;
}

util::XmlString DeviceInstance::getPluginId(const DeviceInstance* instance) {
    // The generic type counts as having no plug-in: it gets an empty id, which Connection logs
    // only at verbose level.
    if (!instance || !instance->deviceType_ || instance->deviceType_->getXmlId() == genericTypeId)
        return util::XmlString();
    return instance->deviceType_->getXmlId();
}

std::shared_ptr<util::PluginInfo> DeviceInstance::getPluginInfo(const DeviceInstance* instance) {
    // Null in the same cases as getPluginId, so the generic type has no plug-in info.
    if (!instance || !instance->deviceType_ || instance->deviceType_->getXmlId() == genericTypeId)
        return nullptr;
    return instance->deviceType_->getPluginInfo();
}

// ---- identity ----

void DeviceInstance::setInstanceName(const util::XmlString& name) {
    // The new name goes through the project's unique-name generation, so the stored name may
    // differ from the one passed.
    instanceName_ = project_ ? project_->generateUniqueDeviceInstanceName(name) : name;
    // The rename notice goes out on every call, also when the stored name stays the same.
    notify(roles::DeviceInstanceRenamed, this, Variant());
}

void DeviceInstance::acceptGenerator(lumutil::gen::Generator& generator) {
    // Only generators implementing DeviceInstanceVisitor are accepted; shared_from_this needs the
    // instance to be held by a shared_ptr, as create ensures.
    auto* visitor = dynamic_cast<gen::DeviceInstanceVisitor*>(&generator);
    if (!visitor)
        throw gen::NoDeviceInstanceVisitor();
    visitor->visitDeviceInstance(shared_from_this());
}

// ---- variables ----

std::shared_ptr<Variable> DeviceInstance::getInput(const std::string& name) const { return find(inputs_, name); }
std::shared_ptr<Variable> DeviceInstance::getOutput(const std::string& name) const { return find(outputs_, name); }
std::shared_ptr<Variable> DeviceInstance::getStateVar(const std::string& name) const {
    return find(stateVars_, name);
}
std::shared_ptr<Variable> DeviceInstance::getConfigVar(const std::string& name) const {
    return find(configVars_, name);
}

// The has methods compare names only (see holdsNameOf), over all variables of the kind; the get
// methods return null for unknown names.
bool DeviceInstance::hasInput(std::shared_ptr<Variable> variable) const { return holdsNameOf(inputs_, variable); }
bool DeviceInstance::hasOutput(std::shared_ptr<Variable> variable) const { return holdsNameOf(outputs_, variable); }
bool DeviceInstance::hasStateVar(std::shared_ptr<Variable> variable) const {
    return holdsNameOf(stateVars_, variable);
}
bool DeviceInstance::hasConfigVar(std::shared_ptr<Variable> variable) const {
    return holdsNameOf(configVars_, variable);
}

// ---- dynamic members ----

bool DeviceInstance::hasDynamicVariable(const std::string& name, VarT kind) const {
    // Only dynamically added inputs and outputs count, not those from the device type; other kinds
    // give false.
    if (kind == Input)
        return dynamicInputs_.contains(name);
    if (kind == Output)
        return dynamicOutputs_.contains(name);
    return false;
}

bool DeviceInstance::hasDynamicActorVariant(const util::XmlString& name) const {
    // Only offered variants count, not the type's variants or bound copies.
    return offeredVariants_.count(name) != 0;
}

// ---- connection and plug-in ----

void DeviceInstance::init() {
    // No null check on the plug-in device: a connection is kept only together with one (see
    // build).
    if (connection_)
        connection_->pluginDevice()->init();
}

bool DeviceInstance::connect() {
    if (!connection_)
        return false;
    // true means open was called, not that the device connected; that state comes from isConnected
    // and the connected callback.
    connection_->pluginDevice()->open();
    return true;
}

bool DeviceInstance::disconnect() {
    if (connection_)
        connection_->pluginDevice()->close();
    // Reports success also without a plug-in.
    return true;
}

bool DeviceInstance::isConnected() const {
    // Without a plug-in the stored flag answers, and it starts true, so a plug-in-less instance
    // reads as connected.
    return connection_ ? connection_->pluginDevice()->isConnected() : connected_;
}

Variant DeviceInstance::simulationDirectExec(const Variant& command, const Variant& argument) {
    // An empty Variant without a plug-in device.
    return connection_ ? connection_->pluginDevice()->simulationDirectExec(command, argument) : Variant();
}

// ---- offered unit variants ----

std::vector<sdf::Model*> DeviceInstance::programs() const {
    std::vector<sdf::Model*> result;
    // Empty without a project; models that are not an sdf::Model are skipped.
    if (!project_)
        return result;
    for (auto it = project_->getSDFModelsBegin(); it != project_->getSDFModelsEnd(); ++it)
        if (auto* program = dynamic_cast<sdf::Model*>(lumgen::model::Project::sdfModelFromIterator(it).get()))
            result.push_back(program);
    return result;
}

std::shared_ptr<sdf::ActorVariantDescriptor> DeviceInstance::bind(const sdf::ActorVariantDescriptor& variant,
                                                                   sdf::Model* program) {
    // The attributes are shared: a change on the offered variant is seen by every bound copy.
    return sdf::ActorVariantDescriptor::createCopy(variant, program, this);
}

void DeviceInstance::notifyVariant(roles::DataRole role, const sdf::ActorVariantDescriptor& variant) {
    // The notice carries the variant's id as its value, with this instance as the source.
    notify(role, this, Variant(variant.getId()));
}

void DeviceInstance::dropBindings(const sdf::Model* program) {
    // Keys are gathered first and erased afterwards, since erasing inside the loop over
    // boundVariants_ would break the iteration.
    std::vector<DeviceTypeActorVariants::key_type> stale;
    for (const auto& entry : boundVariants_)
        if (entry.first.first == program)
            stale.push_back(entry.first);
    // Without a project nothing is unregistered, but the copies still leave the map.
    const auto& registry = project_ ? project_->actorVariantRegistry() : nullptr;
    for (const auto& key : stale) {
        const auto copy = boundVariants_.find(key)->second;
        boundVariants_.erase(key);
        if (registry)
            registry->remove(copy->getId(), util::XmlString(copy->getId().toString()));
    }
}

void DeviceInstance::sdfModelAdded(sdf::Model* program) {
    // A program announces itself once in its life. Copies still recorded under its address belong
    // to an earlier program that lived at the same address and is gone: they are dropped, so the
    // new program gets copies of its own.
    dropBindings(program);
    // The type's variants are bound once per program; a key already present is left as it is.
    if (deviceType_) {
        for (const auto& entry : deviceType_->actorVariants()) {
            const auto key = std::make_pair(static_cast<const sdf::Model*>(program), entry.second->getName());
            if (!boundVariants_.contains(key))
                boundVariants_.add(bind(*entry.second, program));
        }
    }
    // Only the top-level instance makes a record here; an existing one for the same address is
    // replaced by a fresh one.
    if (topLevel_ == this)
        resourceUsages_[program] = std::make_unique<DeviceResourceUsage>(program, this, nullptr);
    // Offered variants get fresh copies, each with an added notice; copies of the type's variants
    // get none.
    for (const auto& entry : offeredVariants_) {
        auto copy = bind(*entry.second, program);
        boundVariants_.add(copy);
        notifyVariant(roles::ActorVariantAdded, *copy);
    }
    // Subdevices bind under the same program, so one announcement reaches the whole tree.
    for (const auto& entry : subdevices_)
        entry.second->sdfModelAdded(program);
}

void DeviceInstance::enterResource(const std::shared_ptr<sdf::ActorVariantDescriptor>& variant,
                                   const std::shared_ptr<DeviceResource>& resource) {
    // Keyed by the offered variant, which is how removeDynamicActorVariant finds it again.
    dynamicResources_[variant] = resource;
    // The resource enters every record of this instance, one per program whose tree has a record
    // for it.
    for (DeviceResourceUsage* usage : ownUsageRecords())
        usage->addResource(resource);
}

std::vector<DeviceResourceUsage*> DeviceInstance::ownUsageRecords() const {
    // The trees are held by the top-level instance; a subdevice's resources live in its own record
    // there, as the trees are built.
    std::vector<DeviceResourceUsage*> records;
    // Programs whose tree holds no record for this instance add nothing.
    for (const auto& entry : topLevel_->resourceUsages_)
        if (DeviceResourceUsage* usage = entry.second->findUsage(this))
            records.push_back(usage);
    return records;
}

DeviceInstance::ActorVariantList DeviceInstance::addDynamicActorVariant(
    const util::XmlString& name, const util::XmlString& actorTypeXmlId, const PresetContainer& inConnectorExprs,
    const PresetContainer& stateVarExprs, const std::shared_ptr<sdf::ActorTypeSpecializationDescriptor>& specialization,
    bool displayName, bool allowRename, const util::XmlString& actorName, const util::XmlString& displayNameText,
    unsigned int quantity, std::shared_ptr<DeviceResource>* resource) {
    // Checked before anything is created; the descriptor overload checks again.
    if (hasDynamicActorVariant(name))
        throw ActorVariantAlreadyExists(instanceName_, name);
    // An unknown type id throws before any variant exists.
    const auto actorType = sdf::ActorTypeRegistry::singleton().getType(actorTypeXmlId);
    if (!actorType)
        throw ActorTypeNotRegistered(actorTypeXmlId.toStdString());

    // A null program marks the offered variant; bound copies carry their program.
    auto variant = sdf::ActorVariantDescriptor::create(nullptr, this, name, actorType->getId(), inConnectorExprs,
                                                       stateVarExprs, specialization);
    auto& attributes = *variant->getAttributes();
    attributes.setValue(sdf::ActorVariantAttributes::DISPLAYNAME, displayName ? "true" : "false");
    attributes.setValue(sdf::ActorVariantAttributes::ALLOWRENAME, allowRename ? "true" : "false");
    // An actor name is stored only when renaming is forbidden and a name was given.
    if (!allowRename && !actorName.isEmpty())
        attributes.setValue(sdf::ActorVariantAttributes::ACTORNAME, actorName.toStdString());
    // Variants are often offered in pairs alike: the copy shares the entries until either changes.
    if (lastOfferedAttributes_ && sameAttributes(attributes, *lastOfferedAttributes_))
        attributes = *lastOfferedAttributes_;
    // Remembered whether or not it was shared, so the next offer compares against this one.
    lastOfferedAttributes_ = variant->getAttributes();
    if (variant->getGuiInfo().displayName != displayNameText)
        variant->editGuiInfo().displayName = displayNameText;

    // Reset first, so the caller gets null when no resource is made.
    if (resource)
        resource->reset();
    std::shared_ptr<DeviceResource> privateResource;
    // Quantity 0 means no private resource, and the variant keeps its requirements.
    if (quantity != 0) {
        // fetch_add returns the value before the increment: with the counter at 3 this resource is
        // "Dynamic Resource3" and the next "Dynamic Resource4". The atomic keeps names distinct
        // across threads.
        const util::XmlString resourceName =
            dynamicResourceClass + util::XmlString(std::to_string(dynamicResourceCounter.fetch_add(1)));
        privateResource = DeviceResource::create(dynamicResourceClass, resourceName, 0,
                                                 static_cast<std::int32_t>(quantity));
        if (resource)
            *resource = privateResource;
        // The variant's requirements are replaced by a single need of 1 of its private resource.
        // If a record reports all 3 of a quantity-3 resource as remaining, getRemainingQuantity
        // gives 3 / 1 = 3.
        auto& requirements = variant->editResourceRequirements();
        requirements.clear();
        requirements.emplace(resourceName, 1);
    }
    // The list holds the offered variant first, then one bound copy per program.
    return addDynamicActorVariant(variant, privateResource);
}

DeviceInstance::ActorVariantList DeviceInstance::addDynamicActorVariant(
    const util::XmlString& name, const util::XmlString& actorTypeXmlId, bool displayName, bool allowRename,
    const util::XmlString& actorName, const util::XmlString& displayNameText, unsigned int quantity,
    std::shared_ptr<DeviceResource>* resource) {
    // Same as the full overload with empty presets and no specialization.
    return addDynamicActorVariant(name, actorTypeXmlId, PresetContainer(), PresetContainer(), nullptr, displayName,
                                  allowRename, actorName, displayNameText, quantity, resource);
}

DeviceInstance::ActorVariantList DeviceInstance::addDynamicActorVariant(
    std::shared_ptr<sdf::ActorVariantDescriptor> variant, std::shared_ptr<DeviceResource> resource) {
    const util::XmlString name = variant->getName();
    // Checked again for callers that pass a ready descriptor.
    if (hasDynamicActorVariant(name))
        throw ActorVariantAlreadyExists(instanceName_, name);
    // The resource is entered before the variant is offered.
    if (resource)
        enterResource(variant, resource);
    offeredVariants_[name] = variant;
    {
        std::lock_guard<std::mutex> lock(useCountsMutex_);
        // Each offered variant starts with a count of 0, under the mutex that globalUseCountOf
        // also takes.
        useCounts_[name] = 0;
    }
    ActorVariantList result;
    result.push_back(variant);
    // Each program now in the project gets a copy and an added notice.
    for (sdf::Model* program : programs()) {
        auto copy = bind(*variant, program);
        boundVariants_.add(copy);
        result.push_back(copy);
        notifyVariant(roles::ActorVariantAdded, *copy);
    }
    // The exported name arrays are rebuilt on the next getActorVariants.
    variantArraysChanged();
    // The plug-in hears of the variant last, once all maps and records are in place.
    if (connection_ && connection_->pluginDevice())
        connection_->pluginDevice()->on_actorVariantAdded(name.toStdString().c_str(),
                                                          variant->getActorTypeXmlId().toStdString().c_str());
    return result;
}

bool DeviceInstance::isActorVariantInUse(const util::XmlString& name) const {
    // Unknown names give -1, which this test treats as unused; the loop below only looks at copies
    // bound to a program.
    if (globalUseCountOf(name) > 0)
        return true;
    // Units of a subdevice's variant are counted on the top-level instance: the bound copies know.
    for (const auto& entry : boundVariants_)
        if (entry.first.first && entry.first.second == name && entry.second->getUseCount() > 0)
            return true;
    return false;
}

DeviceInstance::ActorVariantList DeviceInstance::removeDynamicActorVariant(const util::XmlString& name) {
    const auto offered = offeredVariants_.find(name);
    if (offered == offeredVariants_.end())
        throw ActorVariantDoesNotExist(instanceName_, name);
    // A variant in use throws before anything changes.
    if (isActorVariantInUse(name))
        throw ActorVariantIsInUse(instanceName_, name);
    // The lambda does nothing without a project's registry.
    const auto& registry = project_ ? project_->actorVariantRegistry() : nullptr;
    const auto unregister = [&registry](const sdf::ActorVariantDescriptor& variant) {
        if (registry)
            registry->remove(variant.getId(), util::XmlString(variant.getId().toString()));
    };

    // The result holds the bound copies first and the offered variant last, the reverse of
    // addDynamicActorVariant's list.
    ActorVariantList result;
    // Only programs now in the project are visited; copies under other program keys stay in
    // boundVariants_.
    for (sdf::Model* program : programs()) {
        const auto key = std::make_pair(static_cast<const sdf::Model*>(program), name);
        const auto bound = boundVariants_.find(key);
        if (bound == boundVariants_.sorted_end())
            continue;
        const auto copy = bound->second;
        boundVariants_.erase(key);
        unregister(*copy);
        result.push_back(copy);
        notifyVariant(roles::ActorVariantRemoved, *copy);
    }
    const auto variant = offered->second;
    unregister(*variant);
    offeredVariants_.erase(offered);
    result.push_back(variant);
    {
        std::lock_guard<std::mutex> lock(useCountsMutex_);
        useCounts_.erase(name);
    }
    // The private resource is looked up by the offered variant and leaves every record of this
    // instance.
    const auto privateResource = dynamicResources_.find(variant);
    if (privateResource != dynamicResources_.end()) {
        for (DeviceResourceUsage* usage : ownUsageRecords())
            usage->removeResource(privateResource->second);
        dynamicResources_.erase(privateResource);
    }
    variantArraysChanged();
    if (connection_ && connection_->pluginDevice())
        connection_->pluginDevice()->on_actorVariantRemoved(name.toStdString().c_str());
    return result;
}

void DeviceInstance::reinsertDynamicActorVariant(const ActorVariantList& variants,
                                                 std::shared_ptr<DeviceResource> resource) {
    // The offered variant is the one without a program; if there are several, the last wins.
    std::shared_ptr<sdf::ActorVariantDescriptor> offered;
    for (const auto& variant : variants)
        if (!variant->getModel())
            offered = variant;
    if (offered) {
        const auto present = offeredVariants_.find(offered->getName());
        // Reinserting the very object already offered passes; only a different variant of the same
        // name throws.
        if (present != offeredVariants_.end() && present->second != offered)
            throw ActorVariantAlreadyExists(instanceName_, offered->getName());
    }
    const auto& registry = project_ ? project_->actorVariantRegistry() : nullptr;
    for (const auto& variant : variants) {
        // Every variant, copy or offered, goes back into the project's registry.
        if (registry)
            registry->addType(variant->getId(), util::XmlString(variant->getId().toString()), variant);
        // Copies go back under their program with an added notice; the offered variant gets a use
        // count of 0 and no notice.
        if (variant->getModel()) {
            boundVariants_.add(variant);
            notifyVariant(roles::ActorVariantAdded, *variant);
        } else {
            offeredVariants_[variant->getName()] = variant;
            std::lock_guard<std::mutex> lock(useCountsMutex_);
            useCounts_[variant->getName()] = 0;
        }
    }
    // A resource is entered only together with an offered variant.
    if (resource && offered)
        enterResource(offered, resource);
    variantArraysChanged();
    // The plug-in hears only of the offered variant, not of the copies.
    if (offered && connection_ && connection_->pluginDevice())
        connection_->pluginDevice()->on_actorVariantAdded(offered->getName().toStdString().c_str(),
                                                          offered->getActorTypeXmlId().toStdString().c_str());
}

void DeviceInstance::renameDynamicActorVariant(const util::XmlString& oldNameGiven, const util::XmlString& newName,
                                               const util::XmlString& actorName, util::XmlString* oldActorName) {
    // The old name may be the variant's own name, which changes below.
    const util::XmlString oldName = oldNameGiven;
    // Checked before the old name, so renaming a variant to its own name throws
    // ActorVariantAlreadyExists.
    if (hasDynamicActorVariant(newName))
        throw ActorVariantAlreadyExists(instanceName_, newName);
    const auto offered = offeredVariants_.find(oldName);
    if (offered == offeredVariants_.end())
        throw ActorVariantDoesNotExist(instanceName_, oldName);
    const auto variant = offered->second;
    // Erased before setName and inserted again after, since the map's key must follow the name.
    offeredVariants_.erase(offered);
    variant->setName(newName);
    offeredVariants_[newName] = variant;

    {
        // The count moves to the new name; a name without a count gets 0.
        std::lock_guard<std::mutex> lock(useCountsMutex_);
        int count = 0;
        const auto counted = useCounts_.find(oldName);
        if (counted != useCounts_.end()) {
            count = counted->second;
            useCounts_.erase(counted);
        }
        useCounts_[newName] = count;
    }

    auto& attributes = *variant->getAttributes();
    // The old actor name is read before any change; a missing one reads as empty.
    if (oldActorName)
        *oldActorName = util::XmlString(attributes.getValue(sdf::ActorVariantAttributes::ACTORNAME, ""));
    // An empty actor name keeps the current one.
    if (!actorName.isEmpty())
        attributes.setValue(sdf::ActorVariantAttributes::ACTORNAME, actorName.toStdString());

    for (sdf::Model* program : programs()) {
        // Copies are keyed by program and old name; each is erased, renamed and added again under
        // the new name.
        const auto key = std::make_pair(static_cast<const sdf::Model*>(program), oldName);
        const auto bound = boundVariants_.find(key);
        if (bound == boundVariants_.sorted_end())
            continue;
        const auto copy = bound->second;
        boundVariants_.erase(key);
        copy->setName(newName);
        boundVariants_.add(copy);
        // Copies are announced as changed, not as removed and added.
        notifyVariant(roles::ActorVariantChanged, *copy);
    }
    variantArraysChanged();
}

void DeviceInstance::setDynamicActorVariantDisplayName(const util::XmlString& name, const util::XmlString& displayName,
                                                       util::XmlString* oldDisplayName) {
    const auto offered = offeredVariants_.find(name);
    if (offered == offeredVariants_.end())
        throw ActorVariantDoesNotExist(instanceName_, name);
    const auto& guiInfo = offered->second->getGuiInfo();
    // The old display name is handed back even when nothing changes.
    if (oldDisplayName)
        *oldDisplayName = guiInfo.displayName;
    // An unchanged name sends no notice and makes no plug-in call.
    if (guiInfo.displayName == displayName)
        return;
    // The display name is set on the offered variant and then on each bound copy one by one.
    offered->second->editGuiInfo().displayName = displayName;
    for (sdf::Model* program : programs()) {
        const auto bound = boundVariants_.find(std::make_pair(static_cast<const sdf::Model*>(program), name));
        if (bound == boundVariants_.sorted_end())
            continue;
        bound->second->editGuiInfo().displayName = displayName;
        notifyVariant(roles::ActorVariantChanged, *bound->second);
    }
    if (connection_ && connection_->pluginDevice())
        connection_->pluginDevice()->on_actorVariantDisplayNameChanged(name.toStdString().c_str(),
                                                                       displayName.toStdString().c_str());
}

void DeviceInstance::variantArraysChanged() {
    // The flag is set under the same mutex that getActorVariants holds while it rebuilds.
    std::lock_guard<std::mutex> lock(variantArraysMutex_);
    variantArraysStale_ = true;
}

void DeviceInstance::buildVariantNamesAndTypes() const {
    // Runs with variantArraysMutex_ held by getActorVariants.
    variantArraysStale_ = false;
    // Both old arrays are freed with the old count before the count changes.
    freeNames(variantNames_, variantCount_);
    freeNames(variantTypes_, variantCount_);
    variantCount_ = static_cast<int>(offeredVariants_.size());
    // With nothing offered, both arrays stay null and the count is 0.
    if (variantCount_ == 0)
        return;
    variantNames_ = new char*[variantCount_];
    variantTypes_ = new char*[variantCount_];
    int i = 0;
    // Names and type ids share the index i, in the iteration order of offeredVariants_.
    for (const auto& [name, variant] : offeredVariants_) {
        variantNames_[i] = copyText(name.toStdString());
        variantTypes_[i] = copyText(variant->getActorTypeXmlId().toStdString());
        ++i;
    }
}

// ---- resources ----

DeviceResourceUsage* DeviceInstance::resourceUsage(const sdf::Model* program) const {
    // Records live on the top-level instance whichever instance asks; the subscript adds an empty
    // slot for a new program, which is filled at once.
    auto& usage = topLevel_->resourceUsages_[program];
    if (!usage)
        usage = std::make_unique<DeviceResourceUsage>(program, topLevel_, nullptr);
    return usage.get();
}

namespace {

/// Applies claim or free of the account to every requirement; true when each was met in full.
bool applyRequirements(DeviceResourceUsage& usage, const sdf::ActorVariantResourceRequirementContainer& requirements,
                       int (DeviceResourceUsage::*operation)(const util::XmlString&, int)) {
    // A shortfall does not stop the loop: with requirements A:2 and B:1 and a claim giving 1 for
    // A, the result is false while B is still claimed.
    bool met = true;
    for (const auto& [name, quantity] : requirements)
        if ((usage.*operation)(name, quantity) != quantity)
            met = false;
    return met;
}

} // namespace

bool DeviceInstance::claimResources(const sdf::Model* program,
                                    const sdf::ActorVariantResourceRequirementContainer& requirements) {
    // Empty requirements succeed without touching or creating a usage record.
    return requirements.empty() ||
           applyRequirements(*resourceUsage(program), requirements, &DeviceResourceUsage::claim);
}

bool DeviceInstance::freeResources(const sdf::Model* program,
                                   const sdf::ActorVariantResourceRequirementContainer& requirements) {
    return requirements.empty() ||
           applyRequirements(*resourceUsage(program), requirements, &DeviceResourceUsage::free);
}

int DeviceInstance::getRemainingQuantity(const std::shared_ptr<sdf::ActorVariantDescriptor>& variant) const {
    // Variants of other instances, and those not bound here (the offered variant included), give
    // 0.
    if (!variant || variant->getDeviceInstance() != this)
        return 0;
    bool bound = false;
    // Copies are matched by identity, not by name.
    for (const auto& entry : boundVariants_)
        if (entry.second == variant)
            bound = true;
    if (!bound)
        return 0;
    const auto& requirements = variant->getResourceRequirements();
    // -1 stands for no limit: either no requirements, or none with a positive quantity (below).
    if (requirements.empty())
        return -1;
    DeviceResourceUsage* usage = resourceUsage(variant->getModel());
    int result = -1;
    for (const auto& [name, needed] : requirements) {
        const int available = usage->remainingQuantity(name, this, -1);
        if (needed <= 0)
            continue;
        if (available < needed)
            return 0;
        // The smallest quotient wins: requirements R:2 and S:1 with 5 and 4 remaining give min(2,
        // 4) = 2; with only 1 of R left the result is 0.
        const int quotient = available / needed;
        if (result < 0 || quotient < result)
            result = quotient;
    }
    return result;
}

std::shared_ptr<DeviceInstance> DeviceInstance::findActorVariantDeviceInstance(
    const std::shared_ptr<sdf::ActorVariantDescriptor>& variant) {
    if (!variant)
        return nullptr;
    // Searches this instance, then each subdevice depth first; null when no instance in the tree
    // owns the variant.
    if (variant->getDeviceInstance() == this)
        return getPtr();
    for (const auto& entry : subdevices_)
        if (auto found = entry.second->findActorVariantDeviceInstance(variant))
            return found;
    return nullptr;
}

// ---- dynamic inputs and outputs ----

DeviceInstance::VariableContainer* DeviceInstance::variablesOf(VarT kind) {
    // Only inputs and outputs have containers; other kinds give null here and in dynamicOf, which
    // callers test through variablesOf.
    return kind == Input ? &inputs_ : kind == Output ? &outputs_ : nullptr;
}

DeviceInstance::VariableTypeContainer* DeviceInstance::dynamicOf(VarT kind) {
    return kind == Input ? &dynamicInputs_ : kind == Output ? &dynamicOutputs_ : nullptr;
}

std::shared_ptr<Variable> DeviceInstance::addDynamicVariable(const std::string& name, const util::XmlString& typeXmlId,
                                                             VarT kind) {
    const lumgen::model::TypeRegistry& types = lumgen::model::TypeRegistry::singleton();
    const auto type = types.getType(typeXmlId);
    // An unknown type id or another kind gives null and changes nothing.
    if (!type || !variablesOf(kind))
        return nullptr;
    auto variableType = VariableType::create(type, name);
    // A template gets one initial value per resolvable specialization, each the default of that
    // specialization; other types get their own default.
    if (dynamic_cast<lumgen::model::TypeTemplate*>(type.get())) {
        for (auto it = type->getSpecializationsBegin(); it != type->getSpecializationsEnd(); ++it)
            if (const auto specialization = types.getType(*it))
                variableType->setInitialValue(specialization, specialization->defaultValue());
    } else {
        variableType->setInitialValue(type, type->defaultValue());
    }
    auto variable = Variable::create(variableType, type, VariableType::ReadWrite);
    // Duplicate names throw from there, after the variable was made.
    reinsertDynamicVariable(variable, kind);
    return variable;
}

void DeviceInstance::reinsertDynamicVariable(std::shared_ptr<Variable> variable, VarT kind) {
    VariableContainer* variables = variablesOf(kind);
    VariableTypeContainer* dynamic = dynamicOf(kind);
    // dynamic is null exactly when variables is, so it needs no separate check.
    if (!variable || !variables)
        return;
    const auto& variableType = variable->getVarType();
    // The name comes from the variable's type, not from the variable.
    const std::string& name = variableType->name();
    // Only dynamic names are checked; the exception names the kind.
    if (dynamic->contains(name)) {
        if (kind == Input)
            throw DeviceInputAlreadyExists(instanceName_, name);
        throw DeviceOutputAlreadyExists(instanceName_, name);
    }
    dynamic->insert(name, variableType);
    variables->insert(name, variable);
    // The exported names are rebuilt before the plug-in is told.
    buildVars(kind);
    if (connection_ && connection_->pluginDevice()) {
        const auto& type = variableType->getType();
        // An empty type id goes out when the variable type has no type.
        const std::string typeId = type ? type->getXmlId(false).toStdString() : std::string();
        if (kind == Input)
            connection_->pluginDevice()->on_inputAdded(name.c_str(), typeId.c_str());
        else
            connection_->pluginDevice()->on_outputAdded(name.c_str(), typeId.c_str());
    }
}

std::shared_ptr<Variable> DeviceInstance::removeDynamicVariable(const std::string& name, VarT kind) {
    VariableContainer* variables = variablesOf(kind);
    VariableTypeContainer* dynamic = dynamicOf(kind);
    if (!variables)
        return nullptr;
    // Names from the device type are not dynamic and throw here.
    if (!dynamic->contains(name)) {
        if (kind == Input)
            throw DeviceInputDoesNotExist(instanceName_, name);
        throw DeviceOutputDoesNotExist(instanceName_, name);
    }
    const auto variable = find(*variables, name);
    variables->erase(name);
    dynamic->erase(name);
    buildVars(kind);
    if (connection_ && connection_->pluginDevice()) {
        if (kind == Input)
            connection_->pluginDevice()->on_inputRemoved(name.c_str());
        else
            connection_->pluginDevice()->on_outputRemoved(name.c_str());
    }
    // The returned variable is the kind of value reinsertDynamicVariable takes.
    return variable;
}

void DeviceInstance::renameDynamicVariable(const std::string& oldName, const std::string& newName, VarT kind,
                                           std::shared_ptr<Variable>* oldVariable,
                                           std::shared_ptr<Variable>* newVariable) {
    VariableContainer* variables = variablesOf(kind);
    VariableTypeContainer* dynamic = dynamicOf(kind);
    if (!variables)
        return;
    // The new name is checked first, so renaming to the same name throws the already-exists
    // exception.
    if (dynamic->contains(newName)) {
        if (kind == Input)
            throw DeviceInputAlreadyExists(instanceName_, newName);
        throw DeviceOutputAlreadyExists(instanceName_, newName);
    }
    if (!dynamic->contains(oldName)) {
        if (kind == Input)
            throw DeviceInputDoesNotExist(instanceName_, oldName);
        throw DeviceOutputDoesNotExist(instanceName_, oldName);
    }
    std::shared_ptr<Variable> localOld;
    std::shared_ptr<Variable> localNew;
    // Out-parameters that are given are written directly; otherwise locals stand in.
    std::shared_ptr<Variable>& previous = oldVariable ? *oldVariable : localOld;
    std::shared_ptr<Variable>& renamed = newVariable ? *newVariable : localNew;
    previous = find(*variables, oldName);
    variables->erase(oldName);
    dynamic->erase(oldName);
    // A non-null *newVariable on entry is used as the renamed variable; otherwise the old variable
    // type is duplicated under the new name.
    if (!renamed) {
        auto variableType = previous->getVarType()->duplicate();
        variableType->setName(newName);
        renamed = Variable::create(variableType, variableType->getType(), VariableType::ReadWrite);
    }
    variables->insert(newName, renamed);
    // The dynamic entry is keyed by newName, whatever name the given variable's type carries.
    dynamic->insert(newName, renamed->getVarType());
    // The value carries over from the old variable.
    renamed->write(previous->read());
    buildVars(kind);
    if (connection_ && connection_->pluginDevice()) {
        if (kind == Input)
            connection_->pluginDevice()->on_inputRenamed(oldName.c_str(), newName.c_str());
        else
            connection_->pluginDevice()->on_outputRenamed(oldName.c_str(), newName.c_str());
    }
}

void DeviceInstance::buildVars(VarT kind) const {
    // Only dynamic inputs or outputs are exported, not those from the device type.
    const VariableTypeContainer* dynamic =
        kind == Input ? &dynamicInputs_ : kind == Output ? &dynamicOutputs_ : nullptr;
    if (!dynamic)
        return;
    char**& names = kind == Input ? dynamicInputNames_ : dynamicOutputNames_;
    int& count = kind == Input ? dynamicInputCount_ : dynamicOutputCount_;
    // Freed with the old count before the count changes.
    freeNames(names, count);
    count = static_cast<int>(dynamic->size());
    if (count == 0)
        return;
    names = new char*[count];
    int i = 0;
    // Names follow the container's sorted order.
    for (auto it = dynamic->sorted_begin(); it != dynamic->sorted_end(); ++it)
        names[i++] = copyText(it->first);
}

// ---- use counts ----

void DeviceInstance::incrementActorVariantGlobalUseCount(const util::XmlString& name) {
    // Counts are kept on the top-level instance under its mutex, whichever instance in the tree
    // records the use.
    DeviceInstance& top = *topLevel_;
    int total = 0;
    {
        std::lock_guard<std::mutex> lock(top.useCountsMutex_);
        ++top.useCounts_[name];
        // The total sums the uses of all variants in the tree and goes out as the notice's value.
        total = ++top.useCount_;
    }
    top.notify(roles::ActorVariantUseCount, this, Variant(total));
    // A use makes this instance and every ancestor visible; a decrement never hides them again.
    for (DeviceInstance* instance = this; instance; instance = instance->parent_)
        instance->hidden_ = false;
}

void DeviceInstance::decrementActorVariantGlobalUseCount(const util::XmlString& name) {
    DeviceInstance& top = *topLevel_;
    int total = 0;
    {
        std::lock_guard<std::mutex> lock(top.useCountsMutex_);
        const auto found = top.useCounts_.find(name);
        // An unknown name or a count of 0 changes nothing and sends no notice, so counts never go
        // below 0.
        if (found == top.useCounts_.end() || found->second <= 0)
            return;
        --found->second;
        total = --top.useCount_;
    }
    top.notify(roles::ActorVariantUseCount, this, Variant(total));
}

int DeviceInstance::getUseCount(const std::shared_ptr<sdf::ActorVariantDescriptor>& variant) const {
    // Reads the count the descriptor keeps, not the per-name counts above.
    return variant ? variant->getUseCount() : 0;
}

// ---- notifications ----

void DeviceInstance::on_notify(const roles::DataRole& role, roles::Observable* source, const Variant&) {
    // Only ProgramInitialized from an sdf::Model binds anything; a program at a reused address has
    // its stale copies dropped in sdfModelAdded.
    if (role != roles::ProgramInitialized)
        return;
    if (auto* program = dynamic_cast<sdf::Model*>(source))
        sdfModelAdded(program);
}

// ---- DeviceCallback in modelling mode ----

Variant DeviceInstance::readInput(const char*) const {
    // Inputs and outputs have no values outside a run: reads warn and give an empty Variant, and
    // writes warn and do nothing.
    warning() << "Cannot read device input when in modeling mode." << '\n';
    return Variant();
}

void DeviceInstance::writeInput(const char*, const Variant&) {
    warning() << "Cannot write device input when in modeling mode." << '\n';
}

Variant DeviceInstance::readOutput(const char*) const {
    warning() << "Cannot read device output when in modeling mode." << '\n';
    return Variant();
}

void DeviceInstance::writeOutput(const char*, const Variant&) {
    warning() << "Cannot write device output when in modeling mode." << '\n';
}

namespace {

Variant getPropertyOf(const DeviceInstance::VariableContainer& container, const char* name, const char* property,
                      const char* kindText, const util::XmlString& device) {
    // A null name is looked up as empty text, and a null property is passed on as empty text.
    const auto variable = find(container, name ? name : "");
    if (!variable) {
        warning() << "Attempt to read property " << quoted(property) << kindText << quoted(name) << " of device \""
                  << device << "\"!" << '\n';
        return Variant();
    }
    // The property is read from the variable itself.
    return variable->getProperty(property ? property : "");
}

bool setPropertyOf(const DeviceInstance::VariableContainer& container, const char* name, const char* property,
                   const Variant& value, const char* kindText, const util::XmlString& device) {
    const auto variable = find(container, name ? name : "");
    if (!variable) {
        warning() << "Attempt to write property " << quoted(property) << kindText << quoted(name) << " of device \""
                  << device << "\"!" << '\n';
        return false;
    }
    // The variable's own answer is returned; an unknown name gives false.
    return variable->setProperty(property ? property : "", value);
}

Variant readValueOf(const DeviceInstance::VariableContainer& container, const char* name, const char* kindText,
                    const util::XmlString& device) {
    const auto variable = find(container, name ? name : "");
    if (!variable) {
        warning() << "Attempt to read from nonexistent " << kindText << ' ' << quoted(name) << " of device \""
                  << device << "\"!" << '\n';
        return Variant();
    }
    return variable->read();
}

void writeValueOf(const DeviceInstance::VariableContainer& container, const char* name, const Variant& value,
                  const char* kindText, const util::XmlString& device) {
    const auto variable = find(container, name ? name : "");
    if (!variable) {
        warning() << "Attempt to write to nonexistent " << kindText << ' ' << quoted(name) << " of device \""
                  << device << "\"!" << '\n';
        return;
    }
    variable->write(value);
}

} // namespace

Variant DeviceInstance::getInputProperty(const char* name, const char* property) const {
    // Each accessor pairs its container with the kind text used in warnings and with the instance
    // name.
    return getPropertyOf(inputs_, name, property, ofInput, instanceName_);
}
bool DeviceInstance::setInputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOf(inputs_, name, property, value, ofInput, instanceName_);
}
Variant DeviceInstance::getOutputProperty(const char* name, const char* property) const {
    return getPropertyOf(outputs_, name, property, ofOutput, instanceName_);
}
bool DeviceInstance::setOutputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOf(outputs_, name, property, value, ofOutput, instanceName_);
}
Variant DeviceInstance::getStateVariableProperty(const char* name, const char* property) const {
    return getPropertyOf(stateVars_, name, property, ofStateVariable, instanceName_);
}
bool DeviceInstance::setStateVariableProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOf(stateVars_, name, property, value, ofStateVariable, instanceName_);
}
Variant DeviceInstance::getConfigVariableProperty(const char* name, const char* property) const {
    return getPropertyOf(configVars_, name, property, ofConfigVariable, instanceName_);
}
bool DeviceInstance::setConfigVariableProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOf(configVars_, name, property, value, ofConfigVariable, instanceName_);
}

// Unlike inputs and outputs, state and configuration variables hold values in modelling mode.
Variant DeviceInstance::readStateVariable(const char* name) const {
    return readValueOf(stateVars_, name, "state variable", instanceName_);
}
void DeviceInstance::writeStateVariable(const char* name, const Variant& value) {
    writeValueOf(stateVars_, name, value, "state variable", instanceName_);
}
Variant DeviceInstance::readConfigVariable(const char* name) const {
    return readValueOf(configVars_, name, "configuration variable", instanceName_);
}
void DeviceInstance::writeConfigVariable(const char* name, const Variant& value) {
    writeValueOf(configVars_, name, value, "configuration variable", instanceName_);
}

// Transactions and buffer sizes have no effect in modelling mode; these calls are ignored.
void DeviceInstance::beginTransaction(const QString&) {}
void DeviceInstance::endTransaction() {}
void DeviceInstance::setValueChangedAsync() {}
void DeviceInstance::registerInputBufferSize(const char*, unsigned int) {}
void DeviceInstance::registerOutputBufferSize(const char*, unsigned int) {}
void DeviceInstance::registerStateVariableBufferSize(const char*, unsigned int) {}
void DeviceInstance::registerConfigVariableBufferSize(const char*, unsigned int) {}
void DeviceInstance::deregisterInputBufferSize(const char*, unsigned int) {}
void DeviceInstance::deregisterOutputBufferSize(const char*, unsigned int) {}
void DeviceInstance::deregisterStateVariableBufferSize(const char*, unsigned int) {}
void DeviceInstance::deregisterConfigVariableBufferSize(const char*, unsigned int) {}

const char* DeviceInstance::basePath() const {
    const auto info = getPluginInfo(this);
    // Kept in a member so the returned pointer stays valid until the next call; empty for the
    // generic type or when there is no info.
    basePath_ = info ? info->getDirectory() : std::string();
    return basePath_.c_str();
}

// No parent callback is given, for subdevices as well.
plugin::simulation::DeviceCallback* DeviceInstance::getParent() const { return nullptr; }

// Plug-in callbacks become notifications with this instance as the source.
void DeviceInstance::connected() { notify(roles::DeviceConnected, this, Variant()); }

void DeviceInstance::disconnected() { notify(roles::DeviceDisconnected, this, Variant()); }

void DeviceInstance::postMessage(::plugin::plugin::DataRole role, const Variant& value) {
    // The plug-in's role and value travel together as a pair in the notice's value.
    notify(roles::DeviceMessage, this, Variant(std::make_pair(role, value)));
}

bool DeviceInstance::hasActorVariant(const char* variant) const {
    // Only offered variants count; null gives false.
    return variant && offeredVariants_.count(util::XmlString(variant)) != 0;
}

void DeviceInstance::getActorVariants(char*** names, char*** unitTypes, int* count) const {
    // Any null out-pointer leaves everything unwritten.
    if (!names || !unitTypes || !count)
        return;
    std::lock_guard<std::mutex> lock(variantArraysMutex_);
    // Rebuilt lazily under the mutex; the arrays stay owned by the instance and are freed by the
    // next rebuild or by the destructor.
    if (variantArraysStale_)
        buildVariantNamesAndTypes();
    *names = variantNames_;
    *unitTypes = variantTypes_;
    *count = variantCount_;
}

int DeviceInstance::getActorVariantGlobalUseCount(const char* variant) const {
    // -1 for a null or unknown name.
    return variant ? globalUseCountOf(util::XmlString(variant)) : -1;
}

int DeviceInstance::globalUseCountOf(const util::XmlString& variant) const {
    std::lock_guard<std::mutex> lock(useCountsMutex_);
    const auto found = useCounts_.find(variant);
    // A name never offered or counted here gives -1; a known one gives its count, 0 or more.
    return found == useCounts_.end() ? -1 : found->second;
}

// Only dynamic inputs count, unlike the Variable overload, which checks all inputs by name.
bool DeviceInstance::hasInput(const char* name) const { return name && dynamicInputs_.contains(name); }

void DeviceInstance::getInputs(char*** names, int* count) const {
    // The arrays are handed out as buildVars last left them, without lock or rebuild; each dynamic
    // change rebuilds them at once.
    if (!names || !count)
        return;
    *names = dynamicInputNames_;
    *count = dynamicInputCount_;
}

bool DeviceInstance::hasOutput(const char* name) const { return name && dynamicOutputs_.contains(name); }

void DeviceInstance::getOutputs(char*** names, int* count) const {
    if (!names || !count)
        return;
    *names = dynamicOutputNames_;
    *count = dynamicOutputCount_;
}

} // namespace model
} // namespace device
} // namespace lumgen
