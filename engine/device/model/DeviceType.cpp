/*
 * Implements device types: building one, deep copying it, declaring its variables, and linking its
 * subdevice entries into a tree that must stay finite and bounded. Loading fills a type's entries.
 * resolveSubdeviceReferences then replaces each unresolved entry with a registered type, guarded
 * by two checks: contains refuses a reference that would close a loop, and withinTreeLimits
 * measures the size and depth of the tree that would result. The three acceptGenerator methods all
 * go through asVisitor, so only a DeviceTypeVisitor can generate from these objects.
 */
#include <engine/device/model/DeviceType.h>

#include <engine/device/gen/DeviceTypeVisitor.h>
#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Quoted.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorVariantDescriptor.h>

#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace lumgen {
namespace device {
namespace model {

using lumgen::model::Type;
using lumgen::model::VariableType;
using lumutil::Log;
using util::XmlString;

namespace {

// Used by the three acceptGenerator methods. Any generator that is not a DeviceTypeVisitor makes
// the call throw NoDeviceTypeVisitor before anything is visited.
gen::DeviceTypeVisitor& asVisitor(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<gen::DeviceTypeVisitor*>(&generator);
    if (!visitor)
        throw gen::NoDeviceTypeVisitor();
    return *visitor;
}

} // namespace

DeviceTypeSubdevices::~DeviceTypeSubdevices() = default;

void DeviceTypeSubdevices::acceptGenerator(lumutil::gen::Generator& generator) {
    asVisitor(generator).visitDeviceTypeSubdevices(*this);
}

DeviceTypeActorVariants::~DeviceTypeActorVariants() = default;

void DeviceTypeActorVariants::add(const std::shared_ptr<sdf::ActorVariantDescriptor>& variant) {
    // The key pairs the variant's data-flow program with its name, so one variant name under two
    // programs makes two entries.
    insert(key_type(variant->getModel(), variant->getName()), variant);
}

void DeviceTypeActorVariants::acceptGenerator(lumutil::gen::Generator& generator) {
    asVisitor(generator).visitDeviceTypeActorVariants(*this);
}

DeviceType::DeviceType(const XmlString& xmlId, const std::filesystem::path& directory,
                       const std::filesystem::path& fileName)
    : util::Registrable<DeviceTypeId>(xmlId), directory_(directory), fileName_(fileName), parent_(nullptr),
      topLevel_(false), autoConnect_(false), hidden_(false) {}

DeviceType::~DeviceType() = default;

std::shared_ptr<DeviceType> DeviceType::create(const XmlString& xmlId, const std::filesystem::path& directory,
                                               const std::filesystem::path& fileName) {
    // The constructor is private, so std::make_shared cannot reach it; the shared pointer is built
    // from new instead.
    return std::shared_ptr<DeviceType>(new DeviceType(xmlId, directory, fileName));
}

std::shared_ptr<DeviceInstance> DeviceType::createDeviceInstance(lumgen::model::Project* project,
                                                                const util::XmlString& name) {
    // Empty when no shared pointer owns this type; the call then makes no instance and returns
    // null.
    const std::shared_ptr<DeviceType> self = getPtr();
    if (!self)
        return nullptr;
    return DeviceInstance::create(self, project, name, nullptr);
}

std::shared_ptr<DeviceType> DeviceType::clone() const {
    // The copy gets a fresh numeric id from create but the same XML id, so the registry still
    // finds the original under that XML id. parent_ is not copied and stays null.
    auto copy = create(getXmlId(), directory_, fileName_);
    copy->topLevel_ = topLevel_;
    copy->autoConnect_ = autoConnect_;
    copy->hidden_ = hidden_;
    for (const auto& resource : resources_)
        copy->resources_.push_back(resource->clone());

    // Pairs each source container with its counterpart in the copy, so one loop copies all four
    // kinds of variables.
    const std::pair<const VariableTypeContainer*, VariableTypeContainer*> containers[] = {
        {&inputs_, &copy->inputs_},
        {&outputs_, &copy->outputs_},
        {&stateVariables_, &copy->stateVariables_},
        {&configVariables_, &copy->configVariables_}};
    for (const auto& [source, target] : containers) {
        // Walking in sorted order makes the copy's first-insertion order the name order, which may
        // differ from the original's. An entry holding a null variable type is copied as null.
        for (auto entry = source->sorted_begin(); entry != source->sorted_end(); ++entry)
            target->insert(entry->first, entry->second ? entry->second->clone() : entry->second);
    }

    // Going through addSubdevice makes each cloned subdevice type name the copy as its parent. A
    // subdevice type shared by several entries is cloned once per entry, so the copy's subtrees
    // share no types. An unresolved entry stays unresolved with the same referred XML id.
    for (const auto& [instanceName, entry] : subdevices_)
        copy->addSubdevice(entry.second, entry.first ? entry.first->clone() : std::shared_ptr<DeviceType>(),
                           instanceName);
    // Entries are copied as shared pointers, so the copy and the original hold the same variant
    // descriptor objects.
    for (const auto& entry : actorVariants_)
        copy->actorVariants_.insert(entry);

    if (pluginInfo_)
        copy->pluginInfo_ = pluginInfo_->clone();
    // GuiInfo is copied by value, while the plug-in description above gets its own clone.
    copy->guiInfo_ = guiInfo_;
    return copy;
}

void DeviceType::acceptGenerator(lumutil::gen::Generator& generator) { asVisitor(generator).visitDeviceType(getPtr()); }

bool DeviceType::hasVariable(const std::string& name) const {
    // A name counts as taken when any container holds it with a non-null variable type; an entry
    // whose value is null does not block the name.
    for (const VariableTypeContainer* container : {&inputs_, &outputs_, &stateVariables_, &configVariables_}) {
        const auto found = container->find(name);
        if (found != container->sorted_end() && found->second)
            return true;
    }
    return false;
}

std::shared_ptr<VariableType> DeviceType::addVariable(VariableTypeContainer& container,
                                                      const std::shared_ptr<Type>& type, const std::string& name) {
    // Names are unique across inputs, outputs, state and configuration variables together: adding
    // input x fails when x is already a state variable. The registry's loader turns this null
    // result into an error.
    if (hasVariable(name))
        return nullptr;
    auto variableType = VariableType::create(type, name);
    container.insert(name, variableType);
    return variableType;
}

std::shared_ptr<VariableType> DeviceType::addInput(const std::shared_ptr<Type>& type, const std::string& name) {
    return addVariable(inputs_, type, name);
}

std::shared_ptr<VariableType> DeviceType::addOutput(const std::shared_ptr<Type>& type, const std::string& name) {
    return addVariable(outputs_, type, name);
}

std::shared_ptr<VariableType> DeviceType::addStateVariable(const std::shared_ptr<Type>& type,
                                                           const std::string& name) {
    return addVariable(stateVariables_, type, name);
}

std::shared_ptr<VariableType> DeviceType::addConfigVariable(const std::shared_ptr<Type>& type,
                                                            const std::string& name) {
    return addVariable(configVariables_, type, name);
}

void DeviceType::addSubdevice(const XmlString& referredXmlId, const std::shared_ptr<DeviceType>& type,
                              const XmlString& instanceName) {
    subdevices_.insert(instanceName, std::make_pair(type, referredXmlId));
    // A null type is an unresolved reference and gets its parent only when
    // resolveSubdeviceReferences fills it in. A type named by several containing types keeps the
    // parent set last.
    if (type)
        type->parent_ = this;
}

bool DeviceType::contains(const DeviceType* type) const {
    // Subdevice types may be shared by several entries, so each type is walked once.
    std::set<const DeviceType*> seen;
    std::vector<const DeviceType*> pending{this};
    while (!pending.empty()) {
        const DeviceType* current = pending.back();
        pending.pop_back();
        // Since this type itself is the first one compared, contains(this) is true;
        // resolveSubdeviceReferences relies on that to refuse a self-reference.
        if (current == type)
            return true;
        if (!seen.insert(current).second)
            continue;
        for (const auto& entry : current->subdevices_) {
            if (entry.second.first)
                pending.push_back(entry.second.first.get());
        }
    }
    return false;
}

bool DeviceType::withinTreeLimits() const {
    // Size and depth of the tree below each type, each type measured once: a type may be the
    // subdevice of many entries, and counting by walking every entry would take as long as the
    // tree is large. The walk keeps its own stack, so a deep tree is measured as well.
    struct Measure {
        std::size_t size;
        std::size_t depth;
    };
    // Marks an unbounded subtree with one more than each limit. Any size or depth capped at it
    // fails the final test, and the capped sums never overflow, however many instances the entries
    // would make.
    const Measure beyond{maxTreeSize + 1, maxTreeDepth + 1};
    std::map<const DeviceType*, Measure> measured;
    // open holds the types whose children have been pushed but which are not yet measured; these
    // form the chain from this type down to the type being handled.
    std::set<const DeviceType*> open;
    std::vector<const DeviceType*> pending{this};
    while (!pending.empty()) {
        const DeviceType* current = pending.back();
        // A type can be on the stack several times when several entries name it; only its first
        // finished visit measures it.
        if (measured.count(current)) {
            pending.pop_back();
            continue;
        }
        // First time at the top of the stack: the unmeasured, unopened children are pushed and the
        // type stays below them, so it is measured only after they are.
        if (open.insert(current).second) {
            for (const auto& entry : current->subdevices_) {
                const DeviceType* subdevice = entry.second.first.get();
                if (subdevice && !measured.count(subdevice) && !open.count(subdevice))
                    pending.push_back(subdevice);
            }
            continue;
        }
        // Second time at the top: every child pushed for this type has been measured.
        pending.pop_back();
        open.erase(current);
        // Size counts every entry. A type T with two entries naming a leaf type U gets U = {1, 0}
        // and T = {1 + 1 + 1, max(0 + 1, 0 + 1)} = {3, 1}.
        Measure measure{1, 0};
        for (const auto& entry : current->subdevices_) {
            const DeviceType* subdevice = entry.second.first.get();
            if (!subdevice)
                continue;
            // A type still open lies above this one: a loop, which has no bound at all.
            const auto found = measured.find(subdevice);
            const Measure below = found == measured.end() ? beyond : found->second;
            measure.size = std::min(measure.size + below.size, beyond.size);
            measure.depth = std::max(measure.depth, std::min(below.depth + 1, beyond.depth));
        }
        measured[current] = measure;
    }
    // This type was pushed first and is measured last, so its measure is present here.
    const Measure& own = measured[this];
    return own.size <= maxTreeSize && own.depth <= maxTreeDepth;
}

bool DeviceType::resolveSubdeviceReferences(DeviceTypeRegistry& registry) {
    bool result = true;
    for (auto entry = subdevices_.sorted_begin(); entry != subdevices_.sorted_end(); ++entry) {
        // Bound by reference, so assigning type writes into the table entry itself.
        auto& [type, referredXmlId] = entry->second;
        // A filled entry is walked into so that references deeper in the tree get resolved; its
        // result is ignored, so failures below only log.
        if (type) {
            type->resolveSubdeviceReferences(registry);
            continue;
        }
        const std::shared_ptr<DeviceType> found = registry.getByXmlId(referredXmlId);
        // A reference to a type that contains this one would close a loop of subdevices, which no
        // walk over the tree could leave: it counts as unresolvable.
        if (found && !found->contains(this)) {
            // The entry is filled tentatively because withinTreeLimits reads the table. If the
            // tree would exceed the limits, the entry is emptied again and the type stays as it
            // was.
            type = found;
            if (withinTreeLimits()) {
                // The subdevice gets this type as its parent only once the reference is kept.
                found->parent_ = this;
                continue;
            }
            type = nullptr;
            Log::singleton() << Log::Error << "Subdevice reference " << quoted(referredXmlId.toStdString())
                             << " would give device " << quoted(getXmlId().toStdString()) << " more than "
                             << maxTreeSize << " subdevices or more than " << maxTreeDepth << " levels of them!"
                             << '\n';
        }
        // Reached for a missing type, for a loop, and after the limit message above, so an entry
        // that breaks the limits logs two errors.
        Log::singleton() << Log::Error << "Unable to resolve subdevice reference " << quoted(referredXmlId.toStdString())
                         << " for device " << quoted(getXmlId().toStdString()) << " defined in "
                         << quoted(directory_.string()) << "!" << '\n';
        // Later entries are still tried after a failure; the result only reports that at least one
        // entry failed.
        result = false;
    }
    return result;
}

} // namespace model
} // namespace device
} // namespace lumgen
