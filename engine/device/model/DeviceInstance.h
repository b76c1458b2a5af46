#pragma once

#include <engine/device/model/DeviceType.h>
#include <engine/model/Observer.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/Generator.h>
#include <lumutil/unordered_map.h>
#include <orvek/core/List.h>
#include <orvek/core/variant/Variant.h>
#include <plugin/simulation/DeviceCallback.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
class ActorTypeSpecializationDescriptor;
class ActorVariantAttributes;
class ActorVariantDescriptor;
class ActorVariantResourceRequirementContainer;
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
/// The instance offers unit variants: those of its device type and those offered to it afterwards
/// (addDynamicActorVariant), each bound to every data-flow program of the project as a copy of its
/// own. Units of a bound copy claim resources of the device tree for their program when they enter
/// it and free them when they leave; a top-level instance keeps that account per program. Dynamic
/// inputs and outputs are device variables added after construction; they live in the inputs and
/// outputs beside the type's own. Changes of the offered variants and of the dynamic inputs and
/// outputs are told to the run-side plug-in device; changes of bound copies are notified
/// (ActorVariantAdded 9, ActorVariantRemoved 10, ActorVariantChanged 11, payload the copy's id).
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
    using ResourceUsages = std::map<const sdf::Model*, std::unique_ptr<DeviceResourceUsage>>;
    /// Offered variants and their bound copies, as withdrawing returns them and putting back takes
    /// them: the callers' undo record.
    using ActorVariantList = orvek::core::List<std::shared_ptr<sdf::ActorVariantDescriptor>>;
    using PresetContainer = std::map<std::string, util::XmlString>;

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

    /// Offers a new unit variant of the unit type (XML id) under the name: the attributes
    /// "display-name" and "allow-rename" from the flags, "actor-name" when renaming is not allowed
    /// and the actor name is given, the display name as its GUI name; with a quantity other than 0 a
    /// private resource of that quantity ("Dynamic Resource" and the next number) of which every
    /// unit needs 1, stored through `resource` when given. Returns the offered variant followed by
    /// its copies bound to the project's data-flow programs. ActorVariantAlreadyExists for a name
    /// offered already, ActorTypeNotRegistered for an unknown unit type; nothing changes then.
    ActorVariantList
    addDynamicActorVariant(const util::XmlString& name, const util::XmlString& actorTypeXmlId,
                           const PresetContainer& inConnectorExprs, const PresetContainer& stateVarExprs,
                           const std::shared_ptr<sdf::ActorTypeSpecializationDescriptor>& specialization,
                           bool displayName, bool allowRename, const util::XmlString& actorName,
                           const util::XmlString& displayNameText, unsigned int quantity,
                           std::shared_ptr<DeviceResource>* resource);
    /// The same without presets and specialisation.
    ActorVariantList addDynamicActorVariant(const util::XmlString& name, const util::XmlString& actorTypeXmlId,
                                            bool displayName, bool allowRename, const util::XmlString& actorName,
                                            const util::XmlString& displayNameText, unsigned int quantity,
                                            std::shared_ptr<DeviceResource>* resource);
    /// Offers a variant that is built already, with its private resource (may be empty).
    ActorVariantList addDynamicActorVariant(std::shared_ptr<sdf::ActorVariantDescriptor> variant,
                                            std::shared_ptr<DeviceResource> resource);
    /// Withdraws an offered variant and its bound copies; returns the copies in program order
    /// followed by the offered variant. ActorVariantDoesNotExist for a name not offered,
    /// ActorVariantIsInUse while a unit of it is in a program; nothing changes then.
    ActorVariantList removeDynamicActorVariant(const util::XmlString& name);
    /// Puts a withdrawn list back (with the private resource, may be empty); the same descriptors
    /// return. ActorVariantAlreadyExists, with nothing changed, when another variant of the name is
    /// offered meanwhile.
    void reinsertDynamicActorVariant(const ActorVariantList& variants, std::shared_ptr<DeviceResource> resource);
    /// Changes the display name of an offered variant and of its bound copies; `oldDisplayName`
    /// receives the current one. ActorVariantDoesNotExist for a name not offered.
    void setDynamicActorVariantDisplayName(const util::XmlString& name, const util::XmlString& displayName,
                                           util::XmlString* oldDisplayName);

    /// Claims every requirement for the program from the device tree's account; false when one
    /// could not be met in full (what could be claimed stays claimed).
    bool claimResources(const sdf::Model* program, const sdf::ActorVariantResourceRequirementContainer& requirements);
    /// Gives every requirement back; false when one could not be given back in full.
    bool freeResources(const sdf::Model* program, const sdf::ActorVariantResourceRequirementContainer& requirements);
    /// How many more units of a bound copy of this instance its program can hold: -1 without
    /// limit, 0 for none (also for a variant that is no bound copy of this instance).
    int getRemainingQuantity(const std::shared_ptr<sdf::ActorVariantDescriptor>& variant) const;
    /// The instance of this device tree (this one, or a subdevice instance at any depth) that offers
    /// the variant; empty when none does.
    std::shared_ptr<DeviceInstance> findActorVariantDeviceInstance(
        const std::shared_ptr<sdf::ActorVariantDescriptor>& variant);
    /// The resource account of the program (made on first use); on the top-level instance.
    DeviceResourceUsage* resourceUsage(const sdf::Model* program) const;

    /// Makes a dynamic input (kind 0) or output (kind 1) of the data type (XML id), with the type's
    /// default value, and adds it; empty for an unknown type or another kind.
    /// DeviceInputAlreadyExists (DeviceOutputAlreadyExists) when a dynamic variable of that kind has
    /// the name.
    std::shared_ptr<lumgen::model::Variable> addDynamicVariable(const std::string& name,
                                                                const util::XmlString& typeXmlId, VarT kind);
    /// Takes a dynamic input or output out and returns it; empty for another kind.
    /// DeviceInputDoesNotExist (DeviceOutputDoesNotExist) for a name that is no dynamic variable.
    std::shared_ptr<lumgen::model::Variable> removeDynamicVariable(const std::string& name, VarT kind);
    /// Adds an existing variable (a removed one, for an undo) under its variable type's name; it
    /// replaces a type's variable of that name. DeviceInputAlreadyExists (DeviceOutputAlreadyExists)
    /// for a dynamic variable of the name.
    void reinsertDynamicVariable(std::shared_ptr<lumgen::model::Variable> variable, VarT kind);
    /// Renames a dynamic input or output: the old variable goes out through `oldVariable`; the new
    /// one is `*newVariable` when it holds one (a redo or undo), otherwise a new variable of a copy
    /// of the old variable type under the new name, stored through `newVariable`. The value moves
    /// over. DeviceInputAlreadyExists (DeviceOutputAlreadyExists) for a new name taken by a dynamic
    /// variable, DeviceInputDoesNotExist (DeviceOutputDoesNotExist) for an old name that is none.
    void renameDynamicVariable(const std::string& oldName, const std::string& newName, VarT kind,
                               std::shared_ptr<lumgen::model::Variable>* oldVariable,
                               std::shared_ptr<lumgen::model::Variable>* newVariable);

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

    /// Renames an offered variant and its bound copies (ActorVariantChanged for each copy); the use
    /// count moves along and a given actor name becomes "actor-name" (`oldActorName` receives the
    /// previous one). The plug-in is not told. ActorVariantAlreadyExists for a new name offered
    /// already, ActorVariantDoesNotExist for an old name not offered; nothing changes then.
    void renameDynamicActorVariant(const util::XmlString& oldName, const util::XmlString& newName,
                                   const util::XmlString& actorName, util::XmlString* oldActorName);

private:
    /// Binds the unit variants of the type and the offered ones (and those of the subdevice
    /// instances) to a new data-flow program; a top-level instance opens its resource account.
    void sdfModelAdded(sdf::Model* program);
    /// Forgets the copies bound to the program at that address and takes them out of the project.
    void dropBindings(const sdf::Model* program);
    /// A copy of the variant bound to the program, registered in the project.
    std::shared_ptr<sdf::ActorVariantDescriptor> bind(const sdf::ActorVariantDescriptor& variant,
                                                      sdf::Model* program);
    /// The project's data-flow programs, in the project's order.
    std::vector<sdf::Model*> programs() const;
    /// Enters a private resource and adds it to this instance's record in every resource account.
    void enterResource(const std::shared_ptr<sdf::ActorVariantDescriptor>& variant,
                       const std::shared_ptr<DeviceResource>& resource);
    /// This instance's record in each resource account of its top-level instance.
    std::vector<DeviceResourceUsage*> ownUsageRecords() const;
    /// Whether a unit of the offered variant of that name is in a program.
    bool isActorVariantInUse(const util::XmlString& name) const;
    void notifyVariant(lumgen::observer::DataRole role, const sdf::ActorVariantDescriptor& variant);
    /// Marks the variant arrays handed to the plug-in as out of date: they are rebuilt when next asked
    /// for, so that offering many variants one after the other (a project's global variables) costs
    /// time linear in their number.
    void variantArraysChanged();
    /// Rebuilds the variant arrays handed to the plug-in; under variantArraysMutex_.
    void buildVariantNamesAndTypes() const;
    /// Rebuilds the names array of the dynamic inputs or outputs.
    void buildVars(VarT kind) const;
    /// The count in this instance's use-count table under the variant name; -1 when absent.
    int globalUseCountOf(const util::XmlString& variant) const;
    /// The inputs or outputs and the dynamic ones of a kind; null for another kind.
    VariableContainer* variablesOf(VarT kind);
    VariableTypeContainer* dynamicOf(VarT kind);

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
    mutable ResourceUsages resourceUsages_;
    DeviceInstanceSubdevices subdevices_;
    DeviceInstance* topLevel_;
    std::shared_ptr<connection::Connection> connection_;
    DeviceTypeActorVariants boundVariants_;
    DynamicActorVariants offeredVariants_;
    /// The attributes of the variant offered last by name and flags: the next one with the same
    /// attributes shares their entries (a global variable's reader and writer have the same).
    std::shared_ptr<sdf::ActorVariantAttributes> lastOfferedAttributes_;
    UseCounts useCounts_;
    int useCount_;
    /// Guards the use-count table and total: the editing thread changes them while a run's device
    /// plug-in reads them on the run's thread. Held for no call.
    mutable std::mutex useCountsMutex_;
    DeviceInstance* parent_;
    mutable std::string basePath_;
    mutable char** variantNames_;
    mutable char** variantTypes_;
    mutable int variantCount_;
    /// Guards the variant arrays and their staleness: the editing thread changes the variants while a
    /// run's device plug-in asks for the arrays on the run's thread.
    mutable std::mutex variantArraysMutex_;
    mutable bool variantArraysStale_ = false;
    mutable char** dynamicInputNames_;
    mutable char** dynamicOutputNames_;
    mutable int dynamicInputCount_;
    mutable int dynamicOutputCount_;
    bool connected_;
    bool hidden_;
};

} // namespace model
} // namespace device
} // namespace lumgen
