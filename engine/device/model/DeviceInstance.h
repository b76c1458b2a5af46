#pragma once

#include <engine/device/model/DeviceType.h>
#include <engine/model/Observer.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/Generator.h>
#include <lumutil/unordered_map.h>
#include <orvek/core/variant/Variant.h>
#include <plugin/simulation/DeviceCallback.h>

#include <map>
#include <memory>
#include <string>

namespace util {
class PluginInfo;
} // namespace util

namespace lumgen {
namespace model {
class DataFlowProgram;
class Project;
class Variable;
} // namespace model
namespace sdf {
class ActorVariantDescriptor;
class Model;
} // namespace sdf

namespace device {
namespace connection {
class Connection;
} // namespace connection

namespace model {

class DeviceInstance;
class DeviceResourceUsage;

/// The subdevice instances of a device instance by instance name, in creation order.
using DeviceInstanceSubdevices = util::unordered_map<util::XmlString, std::shared_ptr<DeviceInstance>>;

/// One configured device of a project: a device type instantiated under a name unique among the
/// project's device instances, with its own variables, its subdevice instances and, for a type
/// marked top-level, the connection to the type's run-side plug-in.
///
/// Outside runs the instance is the DeviceCallback of its plug-in device ("modelling mode"): the
/// plug-in connects and disconnects through it, reports its link state (DeviceConnected 5,
/// DeviceDisconnected 6), posts messages (DeviceMessage 7) and reaches the configuration and state
/// variables; input and output values belong to runs and are refused here with a warning.
///
/// Instances are made by create (or DeviceType::createDeviceInstance) and live in shared pointers.
/// The instance takes no lock of its own; it is changed on the thread that edits the project.
class DeviceInstance : public lumgen::observer::Observable,
                       public lumgen::observer::Observer,
                       public util::SharedForThisEnabled<DeviceInstance>,
                       public lumutil::gen::Generatable,
                       public plugin::simulation::DeviceCallback {
public:
    /// Variable name to the instance's variable, in declaration order and by name.
    using VariableContainer = util::unordered_map<std::string, std::shared_ptr<lumgen::model::Variable>>;
    using VariableTypeContainer = DeviceType::VariableTypeContainer;
    /// The kind of a dynamic variable: 0 input, 1 output; other values select nothing.
    enum VarT : int { Input = 0, Output = 1 };
    /// The unit variants the instance offers itself, by name.
    using DynamicActorVariants = std::map<util::XmlString, std::shared_ptr<sdf::ActorVariantDescriptor>>;
    /// The private resource of each offered unit variant made with a quantity.
    using DynamicResources =
        std::map<std::shared_ptr<sdf::ActorVariantDescriptor>, std::shared_ptr<DeviceResource>>;
    /// Units in use per unit-variant name (kept on top-level instances).
    using UseCounts = std::map<util::XmlString, int>;
    /// The root record of the resource accounting per data-flow program (kept on top-level instances).
    using ResourceUsages = std::map<const sdf::Model*, std::shared_ptr<DeviceResourceUsage>>;

    /// Builds an instance of the type (null only for the project's Variables pseudo-device) for the
    /// project, under the requested name made unique among the project's device instances, with
    /// its variables and, recursively, its subdevice instances. A type marked top-level binds its
    /// unit variants to the project's data-flow programs and loads its run-side plug-in; when that
    /// yields no plug-in device the instance stays without connection.
    static std::shared_ptr<DeviceInstance> create(const std::shared_ptr<DeviceType>& type,
                                                  lumgen::model::Project* project, const util::XmlString& name,
                                                  DeviceInstance* parent = nullptr);
    ~DeviceInstance() override;
    DeviceInstance(const DeviceInstance&) = delete;
    DeviceInstance& operator=(const DeviceInstance&) = delete;

    /// The XML id of the instance's device type; empty without a type and for the type "Generic".
    static util::XmlString getPluginId(const DeviceInstance* instance);
    /// The plug-in description of the instance's device type; empty without a type and for the
    /// type "Generic".
    static std::shared_ptr<util::PluginInfo> getPluginInfo(const DeviceInstance* instance);

    // ---- identity ----
    const std::shared_ptr<DeviceType>& deviceType() const { return deviceType_; }
    lumgen::model::Project* getProject() const { return project_; }
    const util::XmlString& instanceName() const { return instanceName_; }
    /// Renames to what the project makes unique of the name (the current name counts as taken) and
    /// notifies DeviceInstanceRenamed (8).
    void setInstanceName(const util::XmlString& name);
    DeviceInstance* getParentDeviceInstance() const { return parent_; }
    DeviceInstance* topLevelDeviceInstance() const { return topLevel_; }
    const DeviceInstanceSubdevices& subdevices() const { return subdevices_; }
    /// The plug-in connection; empty for a type not marked top-level and when no plug-in device
    /// could be made.
    std::shared_ptr<connection::Connection> connection() const { return connection_; }
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

    /// Calls visitDeviceInstance of a DeviceInstanceVisitor; throws NoDeviceInstanceVisitor for any
    /// other generator.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

    // ---- variables ----
    std::shared_ptr<lumgen::model::Variable> getInput(const std::string& name) const;
    std::shared_ptr<lumgen::model::Variable> getOutput(const std::string& name) const;
    std::shared_ptr<lumgen::model::Variable> getStateVar(const std::string& name) const;
    std::shared_ptr<lumgen::model::Variable> getConfigVar(const std::string& name) const;
    /// Whether the container holds a variable under the name of the given variable (a match by
    /// name, not by identity).
    bool hasInput(std::shared_ptr<lumgen::model::Variable> variable) const;
    bool hasOutput(std::shared_ptr<lumgen::model::Variable> variable) const;
    bool hasStateVar(std::shared_ptr<lumgen::model::Variable> variable) const;
    bool hasConfigVar(std::shared_ptr<lumgen::model::Variable> variable) const;

    VariableContainer::const_iterator getInputsBegin() const { return inputs_.begin(); }
    VariableContainer::const_iterator getInputsEnd() const { return inputs_.end(); }
    VariableContainer::const_sorted_iterator getInputsSortedBegin() const { return inputs_.sorted_begin(); }
    VariableContainer::const_sorted_iterator getInputsSortedEnd() const { return inputs_.sorted_end(); }
    VariableContainer::const_iterator getOutputsBegin() const { return outputs_.begin(); }
    VariableContainer::const_iterator getOutputsEnd() const { return outputs_.end(); }
    VariableContainer::const_sorted_iterator getOutputsSortedBegin() const { return outputs_.sorted_begin(); }
    VariableContainer::const_sorted_iterator getOutputsSortedEnd() const { return outputs_.sorted_end(); }
    VariableContainer::const_iterator getStateVarsBegin() const { return stateVars_.begin(); }
    VariableContainer::const_iterator getStateVarsEnd() const { return stateVars_.end(); }
    VariableContainer::const_sorted_iterator getStateVarsSortedBegin() const { return stateVars_.sorted_begin(); }
    VariableContainer::const_sorted_iterator getStateVarsSortedEnd() const { return stateVars_.sorted_end(); }
    VariableContainer::const_iterator getConfigVarsBegin() const { return configVars_.begin(); }
    VariableContainer::const_iterator getConfigVarsEnd() const { return configVars_.end(); }
    VariableContainer::const_sorted_iterator getConfigVarsSortedBegin() const { return configVars_.sorted_begin(); }
    VariableContainer::const_sorted_iterator getConfigVarsSortedEnd() const { return configVars_.sorted_end(); }

    // ---- dynamic inputs and outputs, offered unit variants and their resources ----
    /// Whether a dynamic input (kind 0) or output (kind 1) of that name exists; false for other kinds.
    bool hasDynamicVariable(const std::string& name, VarT kind) const;
    bool hasDynamicActorVariant(const util::XmlString& name) const;
    VariableTypeContainer::const_iterator getDynamicInputsBegin() const { return dynamicInputs_.begin(); }
    VariableTypeContainer::const_iterator getDynamicInputsEnd() const { return dynamicInputs_.end(); }
    VariableTypeContainer::const_sorted_iterator getDynamicInputsSortedBegin() const {
        return dynamicInputs_.sorted_begin();
    }
    VariableTypeContainer::const_sorted_iterator getDynamicInputsSortedEnd() const {
        return dynamicInputs_.sorted_end();
    }
    VariableTypeContainer::const_iterator getDynamicOutputsBegin() const { return dynamicOutputs_.begin(); }
    VariableTypeContainer::const_iterator getDynamicOutputsEnd() const { return dynamicOutputs_.end(); }
    VariableTypeContainer::const_sorted_iterator getDynamicOutputsSortedBegin() const {
        return dynamicOutputs_.sorted_begin();
    }
    VariableTypeContainer::const_sorted_iterator getDynamicOutputsSortedEnd() const {
        return dynamicOutputs_.sorted_end();
    }
    DynamicActorVariants::const_iterator getDynamicActorVariantsBegin() const { return offeredVariants_.begin(); }
    DynamicActorVariants::const_iterator getDynamicActorVariantsEnd() const { return offeredVariants_.end(); }
    DynamicResources::const_iterator getDynamicResourcesBegin() const { return dynamicResources_.begin(); }
    DynamicResources::const_iterator getDynamicResourcesEnd() const { return dynamicResources_.end(); }
    /// The unit variants bound to each data-flow program, by (program, variant name).
    const DeviceTypeActorVariants& boundActorVariants() const { return boundVariants_; }

    // ---- connection and plug-in ----
    /// With a connection, the plug-in device's init; otherwise nothing.
    virtual void init();
    /// With a connection, asks the plug-in device to open and returns true (whatever open does);
    /// without one, false. The link state arrives through connected() and disconnected().
    bool connect() override;
    /// With a connection, asks the plug-in device to close; true in both cases.
    bool disconnect() override;
    /// With a connection, the plug-in device's answer; otherwise the connected flag.
    bool isConnected() const;
    void setConnected(bool connected) { connected_ = connected; }
    /// With a connection, the plug-in device's simulationDirectExec; otherwise an empty value.
    orvek::core::variant::Variant simulationDirectExec(const orvek::core::variant::Variant& command,
                                                       const orvek::core::variant::Variant& argument);

    // ---- unit-variant use counts ----
    /// Counts one more unit of the variant on the top-level instance, notifies ActorVariantUseCount
    /// (12) there with this instance as source and the top-level total as payload, and clears the
    /// hidden flag of this instance and its ancestors.
    void incrementActorVariantGlobalUseCount(const util::XmlString& name);
    /// Counts one unit less; nothing happens for a name without a positive count.
    void decrementActorVariantGlobalUseCount(const util::XmlString& name);
    /// The total use count (kept on top-level instances).
    int getUseCount() const { return useCount_; }
    /// The use count kept in the variant.
    int getUseCount(const std::shared_ptr<sdf::ActorVariantDescriptor>& variant) const;
    UseCounts::const_iterator getActorVariantUseCountsBegin() const { return useCounts_.begin(); }
    UseCounts::const_iterator getActorVariantUseCountsEnd() const { return useCounts_.end(); }

    /// ProgramInitialized (2) from a data-flow program binds the instance's unit variants to it.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

    // ---- plugin::simulation::DeviceCallback in modelling mode ----
    orvek::core::variant::Variant readInput(const char* name) const override;
    void writeInput(const char* name, const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant getInputProperty(const char* name, const char* property) const override;
    bool setInputProperty(const char* name, const char* property, const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant readOutput(const char* name) const override;
    void writeOutput(const char* name, const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant getOutputProperty(const char* name, const char* property) const override;
    bool setOutputProperty(const char* name, const char* property,
                           const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant readStateVariable(const char* name) const override;
    void writeStateVariable(const char* name, const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant getStateVariableProperty(const char* name, const char* property) const override;
    bool setStateVariableProperty(const char* name, const char* property,
                                  const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant readConfigVariable(const char* name) const override;
    void writeConfigVariable(const char* name, const orvek::core::variant::Variant& value) override;
    orvek::core::variant::Variant getConfigVariableProperty(const char* name, const char* property) const override;
    bool setConfigVariableProperty(const char* name, const char* property,
                                   const orvek::core::variant::Variant& value) override;
    void beginTransaction(const QString& name) override;
    void endTransaction() override;
    void setValueChangedAsync() override;
    void registerInputBufferSize(const char* name, unsigned int depth) override;
    void registerOutputBufferSize(const char* name, unsigned int depth) override;
    void registerStateVariableBufferSize(const char* name, unsigned int depth) override;
    void registerConfigVariableBufferSize(const char* name, unsigned int depth) override;
    void deregisterInputBufferSize(const char* name, unsigned int depth) override;
    void deregisterOutputBufferSize(const char* name, unsigned int depth) override;
    void deregisterStateVariableBufferSize(const char* name, unsigned int depth) override;
    void deregisterConfigVariableBufferSize(const char* name, unsigned int depth) override;
    /// The directory of the device type's plug-in description; valid until the next call.
    const char* basePath() const override;
    /// Null: the plug-in device of a top-level instance has no parent.
    plugin::simulation::DeviceCallback* getParent() const override;
    /// Notifies DeviceConnected (5).
    void connected() override;
    /// Notifies DeviceDisconnected (6).
    void disconnected() override;
    /// Notifies DeviceMessage (7) with the pair of the plug-in's role and a copy of the value.
    void postMessage(::plugin::plugin::DataRole role, const orvek::core::variant::Variant& value) override;
    bool hasActorVariant(const char* variant) const override;
    void getActorVariants(char*** names, char*** unitTypes, int* count) const override;
    /// The count of the name in this instance's table; -1 when the name is absent.
    int getActorVariantGlobalUseCount(const char* variant) const override;
    /// Whether a dynamic input of that name exists (the type's own inputs do not count).
    bool hasInput(const char* name) const override;
    void getInputs(char*** names, int* count) const override;
    /// Whether a dynamic output of that name exists (the type's own outputs do not count).
    bool hasOutput(const char* name) const override;
    void getOutputs(char*** names, int* count) const override;

protected:
    DeviceInstance(const std::shared_ptr<DeviceType>& type, lumgen::model::Project* project,
                   const util::XmlString& name, DeviceInstance* parent);

    /// Builds the variables and subdevice instances of the type; for a top-level type also binds
    /// the project's data-flow programs and makes the connection. Runs once the instance is owned
    /// by its shared pointer.
    void build();

private:
    /// Binds the unit variants of the instance (and its subdevice instances) to a new data-flow
    /// program. The binding itself comes with the device-offered unit variants.
    void sdfModelAdded(lumgen::model::DataFlowProgram* program);

    /// Frees a names array of `count` strings and sets it to null.
    static void freeNames(char**& names, int count);

    lumgen::model::Project* project_;
    std::shared_ptr<DeviceType> deviceType_;
    util::XmlString instanceName_;
    VariableContainer inputs_;
    VariableTypeContainer dynamicInputs_;
    VariableContainer outputs_;
    VariableTypeContainer dynamicOutputs_;
    VariableContainer stateVars_;
    VariableContainer configVars_;
    DynamicResources dynamicResources_;
    ResourceUsages resourceUsages_;
    DeviceInstanceSubdevices subdevices_;
    DeviceInstance* topLevel_;
    std::shared_ptr<connection::Connection> connection_;
    DeviceTypeActorVariants boundVariants_;
    DynamicActorVariants offeredVariants_;
    UseCounts useCounts_;
    int useCount_;
    DeviceInstance* parent_;
    mutable std::string basePath_;
    char** variantNames_;
    char** variantTypes_;
    int variantCount_;
    char** dynamicInputNames_;
    char** dynamicOutputNames_;
    int dynamicInputCount_;
    int dynamicOutputCount_;
    bool connected_;
    bool hidden_;
};

} // namespace model
} // namespace device
} // namespace lumgen
