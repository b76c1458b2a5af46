#pragma once

#include <engine/gen/Identifiable.h>
#include <engine/model/Registry.h>
#include <engine/model/TypeLookup.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ConnectorType.h>

#include <lumutil/KeyValue.h>
#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <lumutil/unordered_map.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace util {
class PluginInfo;
} // namespace util

namespace lumgen {

class CodeTemplate;

namespace sdf {

/// What the editor shows of a unit type and which libraries serve it, as its unit.xml gives them.
struct ActorTypeInfo {
    /// The display name.
    util::XmlString name;
    /// The library icon and the icon drawn in the block, as written in the file (not resolved).
    std::filesystem::path icon;
    std::filesystem::path schematicIcon;
    /// The library per plug-in kind and the unit folder, which is also the unit's base path; empty
    /// until the reader sets it.
    std::shared_ptr<util::PluginInfo> pluginInfo;
    /// A free key/value tree kept for the editor.
    util::KeyValue annotations;
};

/// A unit type: the kind of function block a data-flow program can contain. It has a numeric id,
/// drawn when it is made, and an xml id (the unit:id of its unit.xml); type templates of its own,
/// which shadow the type list in lookups through the unit type; input connector, output connector
/// and state variable types, which share one name space; presentation and plug-in data; and code
/// templates by role (0 global, 1 local, 2 start, 3 step, 4 stop).
///
/// Unit types are built by the unit-type reader and then only read, shared by every unit made from
/// them.
class ActorType : public util::Registrable<util::UniqueId<ActorType>>,
                  public lumgen::model::TypeLookup<lumgen::model::TypeId, lumgen::model::TypePtr>,
                  public lumgen::gen::Identifiable {
public:
    using Id = util::UniqueId<ActorType>;
    /// By name, iterated in the order of adding.
    using ConnectorTypeContainer = util::unordered_map<std::string, std::shared_ptr<ConnectorType>>;
    using StateVariableTypeContainer = util::unordered_map<std::string, std::shared_ptr<StateVariableType>>;
    using const_connector_iterator = ConnectorTypeContainer::const_iterator;
    using const_statevariable_iterator = StateVariableTypeContainer::const_iterator;
    using CodeTemplates = std::map<int, std::shared_ptr<CodeTemplate>>;

    /// Code template roles.
    enum Role { Global = 0, Local = 1, Start = 2, Step = 3, Stop = 4 };

    /// Adds a type template of the unit type.
    void addType(const lumgen::model::TypeId& id, const util::XmlString& xmlId,
                 lumgen::model::TypePtr type) override = 0;
    /// The unit type's own templates first, then the type list; empty when neither has it.
    lumgen::model::TypePtr getType(const util::XmlString& xmlId) const override = 0;
    lumgen::model::TypePtr getType(const lumgen::model::TypeId& id) const override = 0;

    virtual ~ActorType();

    /// A new connector or state variable type of that name; empty, with nothing changed, when an
    /// input, output or state variable of the unit type already has the name.
    virtual std::shared_ptr<ConnectorType> addInputConnector(const lumgen::model::TypePtr& type,
                                                             const std::string& name) = 0;
    virtual std::shared_ptr<ConnectorType> addOutputConnector(const lumgen::model::TypePtr& type,
                                                              const std::string& name) = 0;
    virtual const_connector_iterator getInputConnectorsBegin() const = 0;
    virtual const_connector_iterator getInputConnectorsEnd() const = 0;
    /// Exact name; empty when absent.
    virtual std::shared_ptr<ConnectorType> getInputConnector(const std::string& name) const = 0;
    virtual int getNumInputConnectors() const = 0;
    virtual const_connector_iterator getOutputConnectorsBegin() const = 0;
    virtual const_connector_iterator getOutputConnectorsEnd() const = 0;
    virtual std::shared_ptr<ConnectorType> getOutputConnector(const std::string& name) const = 0;
    virtual int getNumOutputConnectors() const = 0;
    /// Inputs plus outputs; state variables do not count.
    virtual int getNumConnectors() const = 0;
    virtual std::shared_ptr<StateVariableType> addStateVariable(const lumgen::model::TypePtr& type,
                                                                const std::string& name) = 0;
    virtual const_statevariable_iterator getStateVariablesBegin() const = 0;
    virtual const_statevariable_iterator getStateVariablesEnd() const = 0;
    virtual std::shared_ptr<StateVariableType> getStateVariable(const std::string& name) const = 0;
    virtual int getNumStateVariables() const = 0;
    virtual const std::shared_ptr<ActorTypeInfo>& getInfo() const = 0;

    /// The xml id in identifier form, without prefix, registered in the session as a unit type id.
    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session) override;

    /// The code template of a role; empty when the unit type has none.
    std::shared_ptr<CodeTemplate> getCodeTemplate(int role) const;
    /// Stores the template for the role, replacing one stored before.
    void setCodeTemplate(int role, std::shared_ptr<CodeTemplate> codeTemplate);
    const CodeTemplates& getCodeTemplates() const { return codeTemplates_; }
    /// Drops every code template (at shut-down, before the XML parser that read them goes).
    void clearCodeTemplates() { codeTemplates_.clear(); }

protected:
    explicit ActorType(const util::XmlString& xmlId);
    ActorType(const ActorType&) = delete;
    ActorType& operator=(const ActorType&) = delete;

    CodeTemplates codeTemplates_;
    ConnectorTypeContainer inputConnectors_;
    ConnectorTypeContainer outputConnectors_;
};

using ActorTypePtr = std::shared_ptr<ActorType>;

/// The unit type read from unit.xml.
class BasicActorType : public ActorType, public util::SharedForThisEnabled<BasicActorType> {
public:
    /// A new unit type with the next numeric id, no connectors, state variables, templates or code,
    /// an empty information record and the type list as fallback for type lookups.
    static std::shared_ptr<ActorType> create(const util::XmlString& xmlId);
    ~BasicActorType() override;

    void addType(const lumgen::model::TypeId& id, const util::XmlString& xmlId, lumgen::model::TypePtr type) override;
    lumgen::model::TypePtr getType(const util::XmlString& xmlId) const override;
    lumgen::model::TypePtr getType(const lumgen::model::TypeId& id) const override;

    std::shared_ptr<ConnectorType> addInputConnector(const lumgen::model::TypePtr& type,
                                                     const std::string& name) override;
    std::shared_ptr<ConnectorType> addOutputConnector(const lumgen::model::TypePtr& type,
                                                      const std::string& name) override;
    const_connector_iterator getInputConnectorsBegin() const override;
    const_connector_iterator getInputConnectorsEnd() const override;
    std::shared_ptr<ConnectorType> getInputConnector(const std::string& name) const override;
    int getNumInputConnectors() const override;
    const_connector_iterator getOutputConnectorsBegin() const override;
    const_connector_iterator getOutputConnectorsEnd() const override;
    std::shared_ptr<ConnectorType> getOutputConnector(const std::string& name) const override;
    int getNumOutputConnectors() const override;
    int getNumConnectors() const override;
    std::shared_ptr<StateVariableType> addStateVariable(const lumgen::model::TypePtr& type,
                                                        const std::string& name) override;
    const_statevariable_iterator getStateVariablesBegin() const override;
    const_statevariable_iterator getStateVariablesEnd() const override;
    std::shared_ptr<StateVariableType> getStateVariable(const std::string& name) const override;
    int getNumStateVariables() const override;
    const std::shared_ptr<ActorTypeInfo>& getInfo() const override;

private:
    explicit BasicActorType(const util::XmlString& xmlId);

    bool isNameTaken(const std::string& name) const;
    std::shared_ptr<ConnectorType> addConnector(ConnectorTypeContainer& connectors, const lumgen::model::TypePtr& type,
                                                ConnectorType::Kind kind, const std::string& name);

    std::shared_ptr<ActorTypeInfo> info_;
    StateVariableTypeContainer stateVariables_;
    lumgen::model::TypeRegistry ownTypes_;
    lumgen::model::TypeRegistry* globalTypes_;
};

} // namespace sdf
} // namespace lumgen
