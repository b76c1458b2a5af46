/*
 * Implements unit types. The base part keeps one code template per role in a map. BasicActorType
 * holds the input connectors, output connectors and state variables, an information record, and
 * its own type registry, which it searches before the shared type list. Every add goes through one
 * name check across all three kinds, so a name is used once per unit type. Adding never replaces
 * an existing entry, and lookups of absent names give empty pointers.
 */
#include <engine/sdf/ActorType.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/sdf/CodeTemplate.h>

#include <lumutil/PluginInfo.h>

namespace lumgen {
namespace sdf {

using lumgen::model::TypeId;
using lumgen::model::TypePtr;

// ---- ActorType ----

ActorType::ActorType(const util::XmlString& xmlId) : util::Registrable<Id>(xmlId) {}

ActorType::~ActorType() = default;

const std::string& ActorType::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    return session.addActorType(this, getXmlId(), false, true);
}

// Uses find, not operator[], so a const query for a missing role adds no empty entry to the map.
std::shared_ptr<CodeTemplate> ActorType::getCodeTemplate(int role) const {
    const auto found = codeTemplates_.find(role);
    return found == codeTemplates_.end() ? std::shared_ptr<CodeTemplate>() : found->second;
}

// operator[] makes the slot when the role is new, so the same call both adds and replaces.
void ActorType::setCodeTemplate(int role, std::shared_ptr<CodeTemplate> codeTemplate) {
    codeTemplates_[role] = std::move(codeTemplate);
}

// ---- BasicActorType ----

BasicActorType::BasicActorType(const util::XmlString& xmlId)
    : ActorType(xmlId), info_(std::make_shared<ActorTypeInfo>()),
      globalTypes_(&lumgen::model::TypeRegistry::singleton()) {}

// The constructor is private, so this is how a BasicActorType is made; make_shared cannot reach a
// private constructor, hence the explicit new.
std::shared_ptr<ActorType> BasicActorType::create(const util::XmlString& xmlId) {
    return std::shared_ptr<BasicActorType>(new BasicActorType(xmlId));
}

BasicActorType::~BasicActorType() = default;

void BasicActorType::addType(const TypeId& id, const util::XmlString& xmlId, TypePtr type) {
    ownTypes_.addType(id, xmlId, std::move(type));
}

// The unit type's own templates are searched first. A template named like a global type hides that
// global type for lookups through this unit type only.
TypePtr BasicActorType::getType(const util::XmlString& xmlId) const {
    if (TypePtr own = ownTypes_.getType(xmlId))
        return own;
    return globalTypes_->getType(xmlId);
}

TypePtr BasicActorType::getType(const TypeId& id) const {
    if (TypePtr own = ownTypes_.getType(id))
        return own;
    return globalTypes_->getType(id);
}

// Searches all three containers, so a state variable "x" also blocks an input or output named "x",
// and the reverse.
bool BasicActorType::isNameTaken(const std::string& name) const {
    return getInputConnector(name) || getOutputConnector(name) || getStateVariable(name);
}

// The name check comes before ConnectorType::create, so a refused name leaves the containers
// unchanged.
std::shared_ptr<ConnectorType> BasicActorType::addConnector(ConnectorTypeContainer& connectors, const TypePtr& type,
                                                            ConnectorType::Kind kind, const std::string& name) {
    if (isNameTaken(name))
        return std::shared_ptr<ConnectorType>();
    auto connector = ConnectorType::create(*this, type, kind, name);
    // Until a layout places it, a connector stands at its place among the connectors of its kind.
    connector->getInfo()->setPosition(static_cast<std::uint32_t>(connectors.size()));
    connectors.insert(name, connector);
    return connector;
}

std::shared_ptr<ConnectorType> BasicActorType::addInputConnector(const TypePtr& type, const std::string& name) {
    return addConnector(inputConnectors_, type, ConnectorType::Input, name);
}

std::shared_ptr<ConnectorType> BasicActorType::addOutputConnector(const TypePtr& type, const std::string& name) {
    return addConnector(outputConnectors_, type, ConnectorType::Output, name);
}

ActorType::const_connector_iterator BasicActorType::getInputConnectorsBegin() const { return inputConnectors_.begin(); }

ActorType::const_connector_iterator BasicActorType::getInputConnectorsEnd() const { return inputConnectors_.end(); }

namespace {

// A default-constructed mapped_type, here an empty shared pointer, stands for an absent name.
template <class Container> typename Container::mapped_type lookup(const Container& container, const std::string& name) {
    const auto found = container.find(name);
    return found == container.sorted_end() ? typename Container::mapped_type() : found->second;
}

} // namespace

std::shared_ptr<ConnectorType> BasicActorType::getInputConnector(const std::string& name) const {
    return lookup(inputConnectors_, name);
}

int BasicActorType::getNumInputConnectors() const { return static_cast<int>(inputConnectors_.size()); }

ActorType::const_connector_iterator BasicActorType::getOutputConnectorsBegin() const {
    return outputConnectors_.begin();
}

ActorType::const_connector_iterator BasicActorType::getOutputConnectorsEnd() const { return outputConnectors_.end(); }

std::shared_ptr<ConnectorType> BasicActorType::getOutputConnector(const std::string& name) const {
    return lookup(outputConnectors_, name);
}

int BasicActorType::getNumOutputConnectors() const { return static_cast<int>(outputConnectors_.size()); }

// State variables are left out, so a unit type with 2 inputs, 1 output and 3 state variables
// reports 3.
int BasicActorType::getNumConnectors() const { return getNumInputConnectors() + getNumOutputConnectors(); }

// Same name rule as connectors. State variables get no position.
std::shared_ptr<StateVariableType> BasicActorType::addStateVariable(const TypePtr& type, const std::string& name) {
    if (isNameTaken(name))
        return std::shared_ptr<StateVariableType>();
    auto variable = StateVariableType::create(*this, type, name);
    stateVariables_.insert(name, variable);
    return variable;
}

ActorType::const_statevariable_iterator BasicActorType::getStateVariablesBegin() const {
    return stateVariables_.begin();
}

ActorType::const_statevariable_iterator BasicActorType::getStateVariablesEnd() const { return stateVariables_.end(); }

std::shared_ptr<StateVariableType> BasicActorType::getStateVariable(const std::string& name) const {
    return lookup(stateVariables_, name);
}

int BasicActorType::getNumStateVariables() const { return static_cast<int>(stateVariables_.size()); }

const std::shared_ptr<ActorTypeInfo>& BasicActorType::getInfo() const { return info_; }

} // namespace sdf
} // namespace lumgen
