#pragma once

#include <engine/device/model/DeviceResource.h>
#include <engine/device/model/DeviceTypeId.h>
#include <engine/model/GuiInfo.h>
#include <engine/model/Registry.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/Generator.h>
#include <lumutil/unordered_map.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace util {
class PluginInfo;
} // namespace util

namespace lumgen {
namespace model {
class Project;
class Type;
class VariableType;
} // namespace model
namespace sdf {
class ActorVariantDescriptor;
class Model;
} // namespace sdf

namespace device {
namespace model {

class DeviceInstance;
class DeviceType;
class DeviceTypeRegistry;

/// The shared form in which device types are passed around (registries, instances, the editor's signals).
using DeviceTypePtr = std::shared_ptr<DeviceType>;

/// The XML id of the device type "Generic", whose instances have no plug-in and connect to nothing.
inline const util::XmlString genericTypeId("Generic");

/// The subdevices of a device type: instance name to the pair (subdevice type, referred XML id), in
/// the order of first insertion. The type is empty while the entry is an unresolved reference. For a
/// subdevice defined in place both the instance name and the referred XML id are its XML id.
class DeviceTypeSubdevices
    : public util::unordered_map<util::XmlString, std::pair<std::shared_ptr<DeviceType>, util::XmlString>>,
      public lumutil::gen::Generatable {
public:
    ~DeviceTypeSubdevices() override;
    /// Calls visitDeviceTypeSubdevices of a DeviceTypeVisitor; throws NoDeviceTypeVisitor otherwise.
    void acceptGenerator(lumutil::gen::Generator& generator) override;
};

/// Orders the keys of unit-variant tables: by data-flow program, then by variant name.
struct ActorVariantKeyLess {
    bool operator()(const std::pair<const sdf::Model*, util::XmlString>& a,
                    const std::pair<const sdf::Model*, util::XmlString>& b) const {
        if (a.first != b.first)
            return std::less<const sdf::Model*>()(a.first, b.first);
        return a.second < b.second;
    }
};

/// Unit variants by (data-flow program, variant name), in the order of first insertion. The
/// variants that a device type holds have no program: they are templates that every device
/// instance binds to each data-flow program.
class DeviceTypeActorVariants
    : public util::unordered_map<std::pair<const sdf::Model*, util::XmlString>,
                                 std::shared_ptr<sdf::ActorVariantDescriptor>, ActorVariantKeyLess>,
      public lumutil::gen::Generatable {
public:
    ~DeviceTypeActorVariants() override;
    /// Enters the variant under (its program, its name): a new key goes to the end of the order, an
    /// existing one keeps its place and gets the new variant.
    void add(const std::shared_ptr<sdf::ActorVariantDescriptor>& variant);
    /// Calls visitDeviceTypeActorVariants of a DeviceTypeVisitor; throws NoDeviceTypeVisitor otherwise.
    void acceptGenerator(lumutil::gen::Generator& generator) override;
};

/// One kind of device, or one component of a device: the named inputs, outputs, state variables
/// and configuration variables of its instances, its subdevices, the resources it provides, the
/// unit variants it offers, the plug-in libraries that serve it and its GUI information.
///
/// Device types are made by create (or clone) and shared: the registry, the device instances and
/// the subdevice tables of containing types hold them. Every type made in a process gets a new
/// numeric id; the first one gets 0.
class DeviceType : public util::Registrable<DeviceTypeId>,
                   public util::SharedForThisEnabled<DeviceType>,
                   public lumutil::gen::Generatable {
public:
    /// Variable name to its variable type, in the order of first insertion.
    using VariableTypeContainer = util::unordered_map<std::string, std::shared_ptr<lumgen::model::VariableType>>;
    using Resources = std::vector<std::shared_ptr<DeviceResource>>;

    /// A new type with a fresh id, the given XML id and definition paths, all flags false, no
    /// parent, nothing declared, no plug-in description and default GUI information.
    static std::shared_ptr<DeviceType> create(const util::XmlString& xmlId, const std::filesystem::path& directory,
                                              const std::filesystem::path& fileName);
    ~DeviceType() override;
    DeviceType(const DeviceType&) = delete;
    DeviceType& operator=(const DeviceType&) = delete;

    /// A deep copy with a new id and the same XML id and paths. Variables of each kind are copied
    /// in name order; subdevice types are cloned (also registered ones, so the copy owns them);
    /// unit variants are shared.
    std::shared_ptr<DeviceType> clone() const;

    /// A new top-level instance of this type for the project under the name (made unique among the
    /// project's device instances), with the instances of its subdevices. The instance is not added
    /// to the project. Null when the type is not owned by a shared pointer.
    std::shared_ptr<DeviceInstance> createDeviceInstance(lumgen::model::Project* project,
                                                         const util::XmlString& name);

    /// Calls visitDeviceType of a DeviceTypeVisitor with this type; throws NoDeviceTypeVisitor for
    /// any other generator.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

    /// Whether any of the four variable containers holds a variable of that name.
    bool hasVariable(const std::string& name) const;
    /// Declares a variable; empty, with nothing changed, when the name is taken in any of the four
    /// containers.
    std::shared_ptr<lumgen::model::VariableType> addInput(const std::shared_ptr<lumgen::model::Type>& type,
                                                          const std::string& name);
    std::shared_ptr<lumgen::model::VariableType> addOutput(const std::shared_ptr<lumgen::model::Type>& type,
                                                           const std::string& name);
    std::shared_ptr<lumgen::model::VariableType> addStateVariable(const std::shared_ptr<lumgen::model::Type>& type,
                                                                  const std::string& name);
    std::shared_ptr<lumgen::model::VariableType> addConfigVariable(const std::shared_ptr<lumgen::model::Type>& type,
                                                                   const std::string& name);

    /// Sets the subdevice entry under the instance name to (type, referred XML id); a new name goes
    /// to the end of the order. A given type gets this type as its parent.
    void addSubdevice(const util::XmlString& referredXmlId, const std::shared_ptr<DeviceType>& type,
                      const util::XmlString& instanceName);

    /// The most device instances one instance of a type may make, its own included, counting a
    /// type once for every subdevice entry that names it.
    static constexpr std::size_t maxTreeSize = 10000;
    /// The most levels of subdevices below a type.
    static constexpr std::size_t maxTreeDepth = 64;

    /// Fills in unresolved subdevice entries with the registry's types, in the order of the
    /// instance names, and resolves the entries of subdevice types recursively. An entry that names
    /// no registered type, whose type contains this type already (the reference would make the
    /// type contain itself), or whose type would take this type's tree beyond maxTreeSize or
    /// maxTreeDepth (a few types that name each other several times would otherwise make
    /// exponentially many instances), is logged as unresolvable and stays empty; the result is then
    /// false. Failures inside subdevice types are logged but do not change the result.
    bool resolveSubdeviceReferences(DeviceTypeRegistry& registry);

    /// Whether `type` is this type or one of the subdevice types below it, at any depth.
    bool contains(const DeviceType* type) const;
    /// Whether the tree of subdevices below this type stays within maxTreeSize and maxTreeDepth.
    bool withinTreeLimits() const;

    const std::filesystem::path& getDirectory() const { return directory_; }
    void setDirectory(const std::filesystem::path& directory) { directory_ = directory; }
    const std::filesystem::path& getFileName() const { return fileName_; }
    void setFileName(const std::filesystem::path& fileName) { fileName_ = fileName; }
    /// The directory joined with the file name.
    std::filesystem::path getDefinitionPath() const { return directory_ / fileName_; }

    DeviceType* getParent() const { return parent_; }
    void setParent(DeviceType* parent) { parent_ = parent; }

    bool isTopLevel() const { return topLevel_; }
    void setTopLevel(bool topLevel) { topLevel_ = topLevel; }
    bool isAutoConnect() const { return autoConnect_; }
    void setAutoConnect(bool autoConnect) { autoConnect_ = autoConnect; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

    const Resources& resources() const { return resources_; }
    Resources& resources() { return resources_; }

    const VariableTypeContainer& inputs() const { return inputs_; }
    VariableTypeContainer& inputs() { return inputs_; }
    const VariableTypeContainer& outputs() const { return outputs_; }
    VariableTypeContainer& outputs() { return outputs_; }
    const VariableTypeContainer& stateVariables() const { return stateVariables_; }
    VariableTypeContainer& stateVariables() { return stateVariables_; }
    const VariableTypeContainer& configVariables() const { return configVariables_; }
    VariableTypeContainer& configVariables() { return configVariables_; }

    const DeviceTypeSubdevices& subdevices() const { return subdevices_; }
    DeviceTypeSubdevices& subdevices() { return subdevices_; }
    const DeviceTypeActorVariants& actorVariants() const { return actorVariants_; }
    DeviceTypeActorVariants& actorVariants() { return actorVariants_; }

    /// The plug-in library per plug-in kind; empty for a type that was never loaded from a file.
    const std::shared_ptr<util::PluginInfo>& getPluginInfo() const { return pluginInfo_; }
    void setPluginInfo(const std::shared_ptr<util::PluginInfo>& pluginInfo) { pluginInfo_ = pluginInfo; }

    const lumgen::model::GuiInfo& guiInfo() const { return guiInfo_; }
    lumgen::model::GuiInfo& guiInfo() { return guiInfo_; }
    void setGuiInfo(const lumgen::model::GuiInfo& guiInfo) { guiInfo_ = guiInfo; }

private:
    DeviceType(const util::XmlString& xmlId, const std::filesystem::path& directory,
               const std::filesystem::path& fileName);

    std::shared_ptr<lumgen::model::VariableType> addVariable(VariableTypeContainer& container,
                                                             const std::shared_ptr<lumgen::model::Type>& type,
                                                             const std::string& name);

    std::filesystem::path directory_;
    std::filesystem::path fileName_;
    DeviceType* parent_;
    bool topLevel_;
    bool autoConnect_;
    bool hidden_;
    Resources resources_;
    VariableTypeContainer inputs_;
    VariableTypeContainer outputs_;
    VariableTypeContainer stateVariables_;
    VariableTypeContainer configVariables_;
    DeviceTypeSubdevices subdevices_;
    DeviceTypeActorVariants actorVariants_;
    std::shared_ptr<util::PluginInfo> pluginInfo_;
    lumgen::model::GuiInfo guiInfo_;
};

} // namespace model
} // namespace device
} // namespace lumgen
