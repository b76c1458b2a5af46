#pragma once

#include <engine/gen/Identifiable.h>
#include <engine/model/Observer.h>
#include <engine/model/Program.h>
#include <engine/model/TypeLookup.h>
#include <engine/model/TypeRegistry.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/Generator.h>
#include <lumutil/unordered_map.h>
#include <plugin/simulation/UnitCallback.h>

#include <memory>
#include <string>

namespace lumgen {
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device

namespace sdf {

class ActorType;
class ActorTypeSpecialization;
class ActorVariantDescriptor;
class Connector;
class Model;
class SDFGraph;
class StateVariable;

/// A unit: one placed instance of a unit type in a data-flow program, bound to one unit variant
/// that a device instance offers. It owns its input connectors, output connectors and state
/// variables (made from the unit type, in its declaration order), its own copies of the unit type's
/// type templates and its type specialisation.
///
/// Every unit is a program of its own (one-unit semaphore) whose parent program, once the graph has
/// added it, is its data-flow program: its exclusive lock guards modelling-mode writes and renames.
/// Outside runs the unit is the UnitCallback of its plug-in ("modelling mode"); output values
/// belong to runs and are refused here with a warning.
///
/// Units of the global-variable reader and writer types follow the value (ValueChanged 30) and the
/// type (TypeChanged 33) of the project's global variable whose name they bear; units of variants
/// that forbid renaming follow the variant's renames (ActorVariantChanged 11).
class Actor : public lumgen::model::Program,
              public lumgen::observer::Observable,
              public lumgen::observer::Observer,
              public lumutil::gen::Generatable,
              public util::SharedForThisEnabled<Actor>,
              public lumgen::model::TypeLookup<lumgen::model::TypeId, lumgen::model::TypePtr>,
              public lumgen::gen::Identifiable,
              public plugin::simulation::UnitCallback {
public:
    using ActorTypeId = util::UniqueId<ActorType>;
    using VariantId = util::UniqueId<ActorVariantDescriptor>;
    /// By name; plain iteration in the unit type's declaration order, sorted iteration by name.
    using ConnectorContainer = util::unordered_map<std::string, std::shared_ptr<Connector>>;
    using StateVariableContainer = util::unordered_map<std::string, std::shared_ptr<StateVariable>>;

    /// Makes a unit for the graph, or an empty pointer when the unit type is not registered, the
    /// variant is not in the project's variant registry, no instance of the device tree offers it,
    /// or the offering instance has no resources left for another unit of it (logged as a note).
    /// The unit is not added to the graph.
    static std::shared_ptr<Actor> create(const std::shared_ptr<SDFGraph>& graph, const ActorTypeId& typeId,
                                         const util::XmlString& name, device::model::DeviceInstance* instance,
                                         const VariantId& variantId);
    /// Only create() can name the key: it makes the unit and its count in one allocation.
    class CreationKey {
        friend class Actor;
        explicit CreationKey() = default;
    };
    Actor(CreationKey, SDFGraph* graph, const std::shared_ptr<ActorType>& actorType, const util::XmlString& name,
          device::model::DeviceInstance* instance, const VariantId& variantId);
    ~Actor() override;
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    const util::XmlString& getName() const { return name_; }
    /// Renames: nothing happens for the current name; otherwise, under the unit's exclusive lock,
    /// the graph registers the new name (a name taken there throws NameIsNotUniqueException and the
    /// old name stays) and drops the old one. Units of the global-variable and interface types keep
    /// no entry in the graph's name index.
    void setName(const util::XmlString& name);
    const ActorTypeId& getTypeId() const { return typeId_; }
    const VariantId& getVariantId() const { return variantId_; }
    device::model::DeviceInstance* getDeviceInstance() const { return instance_; }
    /// The data-flow program of the unit's graph.
    Model* getModel() const;
    SDFGraph* getGraph() const { return graph_; }
    const std::shared_ptr<ActorTypeSpecialization>& getActorTypeSpecialization() const { return specialization_; }
    /// The unit's variant in the project's variant registry; empty when it is not registered there.
    std::shared_ptr<ActorVariantDescriptor> getActorVariant() const;

    std::shared_ptr<Connector> getInConnector(const std::string& name) const;
    std::shared_ptr<Connector> getOutConnector(const std::string& name) const;
    std::shared_ptr<StateVariable> getStateVariable(const std::string& name) const;
    /// Whether the unit has an input (output) connector of the given connector's name.
    bool hasInConnector(const std::shared_ptr<Connector>& connector) const;
    bool hasOutConnector(const std::shared_ptr<Connector>& connector) const;

    ConnectorContainer::const_iterator getInConnectorsBegin() const { return inConnectors_.begin(); }
    ConnectorContainer::const_iterator getInConnectorsEnd() const { return inConnectors_.end(); }
    ConnectorContainer::const_iterator getOutConnectorsBegin() const { return outConnectors_.begin(); }
    ConnectorContainer::const_iterator getOutConnectorsEnd() const { return outConnectors_.end(); }
    StateVariableContainer::const_iterator getStateVariablesBegin() const { return stateVariables_.begin(); }
    StateVariableContainer::const_iterator getStateVariablesEnd() const { return stateVariables_.end(); }
    ConnectorContainer::const_sorted_iterator getInConnectorsSortedBegin() const {
        return inConnectors_.sorted_begin();
    }
    ConnectorContainer::const_sorted_iterator getInConnectorsSortedEnd() const { return inConnectors_.sorted_end(); }
    ConnectorContainer::const_sorted_iterator getOutConnectorsSortedBegin() const {
        return outConnectors_.sorted_begin();
    }
    ConnectorContainer::const_sorted_iterator getOutConnectorsSortedEnd() const {
        return outConnectors_.sorted_end();
    }
    unsigned int getNumInConnectors() const { return static_cast<unsigned int>(inConnectors_.size()); }
    unsigned int getNumOutConnectors() const { return static_cast<unsigned int>(outConnectors_.size()); }
    unsigned int getNumStateVariables() const { return static_cast<unsigned int>(stateVariables_.size()); }
    /// Inputs plus outputs; state variables do not count.
    unsigned int getNumConnectors() const { return getNumInConnectors() + getNumOutConnectors(); }

    /// Whether the unit type is one of the ten global-variable reader and writer types.
    bool isGlobalVariable() const;
    void setGuiVisible(bool visible) { guiVisible_ = visible; }

    /// Whether the template may take another specialisation: false while a connected connector of
    /// the unit uses a template of the same type id; a global-variable unit then answers what its
    /// global variable answers.
    bool canSelectType(const lumgen::model::TypeTemplate* typeTemplate) const;

    // ---- type lookup: the unit's own template copies, then the type list ----
    void addType(const lumgen::model::TypeId& id, const util::XmlString& xmlId, lumgen::model::TypePtr type) override;
    lumgen::model::TypePtr getType(const util::XmlString& xmlId) const override;
    lumgen::model::TypePtr getType(const lumgen::model::TypeId& id) const override;

    /// "actor_" followed by the name ("unnamed" for an empty name) in identifier form.
    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session) override;
    /// Calls visitActor of a gen::SDFVisitor; any other generator: gen::NoSDFVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    /// ActorVariantChanged (11) of its own variant, ValueChanged (30) and TypeChanged (33) of its
    /// global variable.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

    // ---- plugin::simulation::UnitCallback in modelling mode ----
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
    /// The folder of the unit type's unit.xml; valid until the next call.
    const char* basePath() const override;
    /// The callback of the unit's device instance.
    plugin::simulation::DeviceCallback* getDeviceCallback() const override;
    /// The name of the unit's variant; valid until the next call.
    const char* getVariantName() const override;
    bool isGuiVisible() const override { return guiVisible_; }

protected:
    /// The unit's own clone of a type template (made on first use); any other type as it is.
    lumgen::model::TypePtr cloneTypeIfNeeded(const lumgen::model::TypePtr& type);

private:
    /// The unit type as the registry holds it; empty when it is no longer registered.
    std::shared_ptr<ActorType> getActorType() const;
    /// Writes the value into the connector of that name in the container, when there is one.
    static void writeIfPresent(const ConnectorContainer& connectors, const std::string& name,
                               const orvek::core::variant::Variant& value);
    /// Selects the specialisation on the named connector's template, when it has it.
    static void selectIfPresent(const ConnectorContainer& connectors, const std::string& name,
                                const lumgen::model::TypeId& id);

    StateVariableContainer stateVariables_;
    mutable std::string basePath_;
    bool guiVisible_;
    SDFGraph* graph_;
    ActorTypeId typeId_;
    std::shared_ptr<ActorTypeSpecialization> specialization_;
    util::XmlString name_;
    mutable std::string variantName_;
    VariantId variantId_;
    lumgen::model::TypeRegistry ownTypes_;
    lumgen::model::TypeRegistry* globalTypes_;
    device::model::DeviceInstance* instance_;
    ConnectorContainer inConnectors_;
    ConnectorContainer outConnectors_;
};

} // namespace sdf
} // namespace lumgen
