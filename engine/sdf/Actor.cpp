/*
 * Implements the unit of a data-flow graph in modelling mode. create() checks that the unit type
 * and variant are registered and that a device instance still has resources for the variant, and
 * only then builds the unit. The constructor makes one connector or state variable per entry of
 * the unit type, gives each its own clone of any type template, and subscribes the unit to its
 * variant and, for global-variable units, to the named global variable. ownTypes_ holds those
 * clones: cloneTypeIfNeeded fills it and getType searches it before the global type list. The
 * UnitCallback methods read and write inputs and state variables, taking the exclusive lock for
 * writes; outputs and configuration variables are refused with a warning.
 */
#include <engine/sdf/Actor.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/model/Quoted.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/ActorVariantAttributes.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/SpecialActorTypes.h>
#include <engine/sdf/gen/SDFVisitor.h>

#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>

#include <algorithm>
#include <typeinfo>

namespace lumgen {
namespace sdf {

using device::model::DeviceInstance;
using lumgen::model::Program;
using lumgen::model::TypeId;
using lumgen::model::TypePtr;
using lumgen::model::TypeTemplate;
using lumgen::model::VariableType;
using lumutil::Log;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

// Each message written to this stream ends with '\n' at the call site.
Log& warning() { return Log::singleton() << Log::Warning; }

// Appended to all four configuration-variable warnings, since a unit never has configuration
// variables.
const char* const configSuffix = " (actors do not have configuration variables)!";

/// The project of the graph's program; null for a graph without program.
lumgen::model::Project* projectOf(const SDFGraph* graph) {
    // Either a null graph or a graph without a program gives a null project, so callers need only
    // one null check.
    const Model* program = graph ? graph->getModel() : nullptr;
    return program ? program->getProject() : nullptr;
}

// Shared by all name lookups of this file; a null name is searched as the empty string, and a
// missing name yields a default-constructed mapped value, which for the containers here is an
// empty shared pointer.
template <class Container>
typename Container::mapped_type lookup(const Container& container, const char* name) {
    const auto found = container.find(name ? name : "");
    return found == container.sorted_end() ? typename Container::mapped_type() : found->second;
}

} // namespace

// ---- creation ----

std::shared_ptr<Actor> Actor::create(const std::shared_ptr<SDFGraph>& graph, const ActorTypeId& typeId,
                                     const util::XmlString& name, DeviceInstance* instance,
                                     const VariantId& variantId) {
    // An unregistered type id fails before the project is consulted.
    const auto actorType = ActorTypeRegistry::singleton().getType(typeId);
    if (!actorType)
        return nullptr;
    lumgen::model::Project* project = projectOf(graph.get());
    const auto& registry = project ? project->actorVariantRegistry() : nullptr;
    const auto variant = registry ? registry->getType(variantId) : nullptr;
    // A variant missing from the project's registry and a null instance are refused alike, so the
    // constructor may rely on instance_ being non-null.
    if (!variant || !instance)
        return nullptr;
    // The offering instance can differ from `instance`, which is why the note below names both.
    const auto offering = instance->findActorVariantDeviceInstance(variant);
    if (!offering)
        return nullptr;
    // A count of zero means the offering instance has no resources left for another unit of this
    // variant; this is logged as a note, not a warning.
    if (offering->getRemainingQuantity(variant) == 0) {
        Log::singleton() << Log::Note << "Unable to create new instance of actor variant " << quoted(variant->getName())
                         << ", because it requires more resources than are currently available (device instance "
                         << quoted(offering->instanceName()) << ", toplevel device instance "
                         << quoted(instance->instanceName()) << ")!" << '\n';
        return nullptr;
    }
    // Only a raw graph pointer is kept; the unit does not own the graph and is not added to it
    // here.
    return std::make_shared<Actor>(CreationKey(), graph.get(), actorType, name, instance, variantId);
}

// Program(nullptr, 1) gives the unit no parent program yet and a semaphore of one.
Actor::Actor(CreationKey, SDFGraph* graph, const std::shared_ptr<ActorType>& actorType, const util::XmlString& name,
             DeviceInstance* instance, const VariantId& variantId)
    : Program(nullptr, 1), guiVisible_(false), graph_(graph), typeId_(actorType->getId()), name_(name),
      variantId_(variantId), globalTypes_(&lumgen::model::TypeRegistry::singleton()), instance_(instance) {
    // Made in the body, after every member exists, so the specialisation can register in
    // ownTypes_.
    specialization_ = ActorTypeSpecialization::create(actorType, &ownTypes_);
    // Relies on create() having rejected a null instance.
    addAsChildObservable(instance_);

    // Negative counts are clamped to zero before the unsigned cast; for example -1 becomes 0, not
    // a huge reservation.
    inConnectors_.reserve(static_cast<std::size_t>(std::max(actorType->getNumInputConnectors(), 0)));
    outConnectors_.reserve(static_cast<std::size_t>(std::max(actorType->getNumOutputConnectors(), 0)));
    stateVariables_.reserve(static_cast<std::size_t>(std::max(actorType->getNumStateVariables(), 0)));
    // Walks the unit type in declaration order; inputs are read-write, outputs read-only and state
    // variables read-write.
    for (auto it = actorType->getInputConnectorsBegin(); it != actorType->getInputConnectorsEnd(); ++it) {
        auto connector = Connector::create(this, it->second, cloneTypeIfNeeded(it->second->getType()),
                                           VariableType::ReadWrite);
        // The raw pointer is taken before the move, which leaves `connector` empty.
        Connector* made = connector.get();
        inConnectors_[it->first] = std::move(connector);
        made->addAsChildObservable(this);
    }
    for (auto it = actorType->getOutputConnectorsBegin(); it != actorType->getOutputConnectorsEnd(); ++it) {
        auto connector = Connector::create(this, it->second, cloneTypeIfNeeded(it->second->getType()),
                                           VariableType::ReadOnly);
        Connector* made = connector.get();
        outConnectors_[it->first] = std::move(connector);
        made->addAsChildObservable(this);
    }
    for (auto it = actorType->getStateVariablesBegin(); it != actorType->getStateVariablesEnd(); ++it) {
        auto stateVariable = StateVariable::create(this, it->second, cloneTypeIfNeeded(it->second->getType()),
                                                   VariableType::ReadWrite);
        StateVariable* made = stateVariable.get();
        stateVariables_[it->first] = std::move(stateVariable);
        made->addAsChildObservable(this);
    }

    // When the variant forbids renaming, the unit follows variant renames from its device
    // instance, and its name comes from the variant's ACTORNAME attribute ("actor" when unset),
    // overriding the name that was passed in.
    if (const auto variant = getActorVariant()) {
        const auto& attributes = variant->getAttributes();
        if (attributes && !attributes->getBooleanValue(ActorVariantAttributes::ALLOWRENAME, true)) {
            instance_->registerObserver(roles::ActorVariantChanged, this);
            name_ = util::XmlString(attributes->getValue(ActorVariantAttributes::ACTORNAME, "actor"));
        }
        // The variant's unit observer then hears of graph elements added to or removed from this
        // unit.
        variant->applyTo(*this);
        registerObserver({roles::GraphElementAdded, roles::GraphElementRemoved}, variant->unitObserver());
    }

    // A global-variable unit with no matching global variable in the project subscribes to
    // nothing.
    if (isGlobalVariableType(actorType->getXmlId())) {
        lumgen::model::Project* project = projectOf(graph_);
        if (const auto variable = project ? project->globalVariableByName(name_.toStdString()) : nullptr) {
            variable->registerObserver(roles::TypeChanged, this);
            variable->registerObserver(roles::ValueChanged, this);
            // Selecting the current choice again announces it, so the unit's connectors take it now.
            if (auto* typeTemplate = dynamic_cast<TypeTemplate*>(variable->getType().get()))
                typeTemplate->setCurrentSpecializationId(typeTemplate->getCurrentSpecializationId());
        }
    }
}

Actor::~Actor() = default;

// Returns a null type unchanged; the typeid test matches exactly PrimitiveType, so a subclass of
// it falls through to the cast.
TypePtr Actor::cloneTypeIfNeeded(const TypePtr& type) {
    // Most connectors are of a primitive type, which is told apart at less cost than a cast.
    if (!type || typeid(*type) == typeid(lumgen::model::PrimitiveType))
        return type;
    auto* typeTemplate = dynamic_cast<TypeTemplate*>(type.get());
    if (!typeTemplate)
        return type;
    // Connectors whose types are the same template (same xmlId) get one shared clone, so selecting
    // a specialisation on one changes them all.
    if (TypePtr own = ownTypes_.getType(typeTemplate->getXmlId(true)))
        return own;
    TypePtr clone = typeTemplate->clone();
    // Registered under both keys, so either getType overload finds the clone.
    ownTypes_.addType(clone->getId(true), clone->getXmlId(true), clone);
    return clone;
}

// ---- accessors ----

Model* Actor::getModel() const { return graph_ ? graph_->getModel() : nullptr; }

// Resolved on every call through the registry; no pointer to the type is kept.
std::shared_ptr<ActorType> Actor::getActorType() const { return ActorTypeRegistry::singleton().getType(typeId_); }

// Resolved on every call, so a variant removed from the registry gives an empty pointer.
std::shared_ptr<ActorVariantDescriptor> Actor::getActorVariant() const {
    lumgen::model::Project* project = projectOf(graph_);
    const auto& registry = project ? project->actorVariantRegistry() : nullptr;
    return registry ? registry->getType(variantId_) : nullptr;
}

std::shared_ptr<Connector> Actor::getInConnector(const std::string& name) const {
    return lookup(inConnectors_, name.c_str());
}
std::shared_ptr<Connector> Actor::getOutConnector(const std::string& name) const {
    return lookup(outConnectors_, name.c_str());
}
std::shared_ptr<StateVariable> Actor::getStateVariable(const std::string& name) const {
    return lookup(stateVariables_, name.c_str());
}

// Matches by name only: a connector of another unit with the same name also gives true.
bool Actor::hasInConnector(const std::shared_ptr<Connector>& connector) const {
    return connector && inConnectors_.contains(connector->getVarName());
}
bool Actor::hasOutConnector(const std::shared_ptr<Connector>& connector) const {
    return connector && outConnectors_.contains(connector->getVarName());
}

bool Actor::isGlobalVariable() const {
    const auto actorType = getActorType();
    return actorType && isGlobalVariableType(actorType->getXmlId());
}

// ---- changes ----

void Actor::setName(const util::XmlString& name) {
    // An unchanged name is a no-op: no lock, no graph update.
    if (name == name_)
        return;
    Program::ScopedLock lock;
    getExclusiveLock(lock);
    // Kept so a failed registration can restore it and so the old entry can be dropped.
    const util::XmlString oldName = name_;
    name_ = name;
    // Without a graph the name simply changes.
    if (!graph_)
        return;
    try {
        // The new name is registered before the old one is dropped; on an exception the old name
        // is restored and the exception rethrown.
        graph_->registerActorByName(name_, getPtr());
    } catch (...) {
        name_ = oldName;
        throw;
    }
    const auto actorType = getActorType();
    // For global-variable and interface units the old name is not deregistered.
    const bool keepsNoEntry =
        actorType && (isGlobalVariableType(actorType->getXmlId()) || isInterfaceType(actorType->getXmlId()));
    if (!keepsNoEntry)
        graph_->deregisterActorByName(oldName, getPtr());
}

// A null template may never change specialisation.
bool Actor::canSelectType(const TypeTemplate* typeTemplate) const {
    if (!typeTemplate)
        return false;
    const TypeId& id = typeTemplate->getId(true);
    for (const ConnectorContainer* connectors : {&inConnectors_, &outConnectors_}) {
        for (const auto& [name, connector] : *connectors) {
            // Unconnected connectors never block a selection.
            if (connector->getNumConnectedEdges() == 0)
                continue;
            const auto* connectorTemplate = dynamic_cast<const TypeTemplate*>(connector->getType().get());
            if (connectorTemplate && connectorTemplate->getId(true) == id)
                return false;
        }
    }
    if (isGlobalVariable()) {
        // A unit named after no global variable has nothing to ask: its own templates decide.
        lumgen::model::Project* project = projectOf(graph_);
        if (const auto variable = project ? project->globalVariableByName(name_.toStdString()) : nullptr)
            return variable->canSelectType();
    }
    return true;
}

// ---- type lookup ----

void Actor::addType(const TypeId& id, const util::XmlString& xmlId, TypePtr type) {
    ownTypes_.addType(id, xmlId, std::move(type));
}

// Own clones come first, so the unit's clone shadows the global template that shares its xmlId.
TypePtr Actor::getType(const util::XmlString& xmlId) const {
    if (TypePtr own = ownTypes_.getType(xmlId))
        return own;
    return globalTypes_ ? globalTypes_->getType(xmlId) : nullptr;
}

TypePtr Actor::getType(const TypeId& id) const {
    if (TypePtr own = ownTypes_.getType(id))
        return own;
    return globalTypes_ ? globalTypes_->getType(id) : nullptr;
}

// ---- generators and notifications ----

const std::string& Actor::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    // An empty name is identified as "unnamed".
    return session.addActor(this, name_.isEmpty() ? util::XmlString("unnamed") : name_, true, true);
}

void Actor::acceptGenerator(lumutil::gen::Generator& generator) {
    // Any generator that is not an SDFVisitor makes this throw gen::NoSDFVisitor.
    auto* visitor = dynamic_cast<gen::SDFVisitor*>(&generator);
    if (!visitor)
        throw gen::NoSDFVisitor();
    visitor->visitActor(getPtr());
}

// A missing connector is ignored silently.
void Actor::writeIfPresent(const ConnectorContainer& connectors, const std::string& name, const Variant& value) {
    if (const auto connector = lookup(connectors, name.c_str()))
        connector->write(value);
}

// Nothing changes unless the named connector holds a template that has the specialisation.
void Actor::selectIfPresent(const ConnectorContainer& connectors, const std::string& name, const TypeId& id) {
    const auto connector = lookup(connectors, name.c_str());
    if (!connector)
        return;
    auto* typeTemplate = dynamic_cast<TypeTemplate*>(connector->getType().get());
    if (typeTemplate && typeTemplate->hasSpecialization(id))
        typeTemplate->setCurrentSpecializationId(id);
}

void Actor::on_notify(const roles::DataRole& role, roles::Observable*, const Variant& payload) {
    switch (role) {
    case roles::ActorVariantChanged: {
        // The device instance announces every variant change, so ids other than this unit's
        // variant, and payloads that do not hold a VariantId, are ignored.
        const auto* id = payload.get<VariantId>();
        if (!id || *id != variantId_)
            return;
        const auto variant = getActorVariant();
        const auto& attributes = variant ? variant->getAttributes() : nullptr;
        // Unlike the constructor, an unset ACTORNAME here yields an empty name; setName may throw
        // if the new name is already taken.
        setName(util::XmlString(attributes ? attributes->getValue(ActorVariantAttributes::ACTORNAME, "") : ""));
        return;
    }
    // The global variable's new value goes to the input "new_value" and the output "value"; units
    // lacking either connector ignore it.
    case roles::ValueChanged:
        writeIfPresent(inConnectors_, "new_value", payload);
        writeIfPresent(outConnectors_, "value", payload);
        return;
    case roles::TypeChanged: {
        // A payload holding no TypeId is ignored.
        const auto* id = payload.get<TypeId>();
        if (!id)
            return;
        selectIfPresent(inConnectors_, "new_value", *id);
        selectIfPresent(outConnectors_, "value", *id);
        return;
    }
    default:
        return;
    }
}

// ---- UnitCallback in modelling mode ----

Variant Actor::readInput(const char* name) const {
    // Reads take no lock; a missing input logs a warning and yields an empty Variant.
    if (const auto connector = lookup(inConnectors_, name))
        return connector->read();
    warning() << "Attempt to read from nonexistent input connector " << quoted(name) << " of actor " << quoted(name_)
              << "!" << '\n';
    return Variant();
}

void Actor::writeInput(const char* name, const Variant& value) {
    // The exclusive lock is held for the lookup, the write and any warning.
    Program::ScopedLock lock;
    getExclusiveLock(lock);
    if (const auto connector = lookup(inConnectors_, name)) {
        connector->write(value);
        return;
    }
    warning() << "Attempt to write to nonexistent input connector " << quoted(name) << " of actor " << quoted(name_)
              << "!" << '\n';
}

namespace {

template <class Container>
Variant propertyOf(const Container& container, const char* name, const char* property, const char* kindText,
                   const util::XmlString& unit) {
    // A null property name is passed on as the empty string.
    if (const auto variable = lookup(container, name))
        return variable->getProperty(property ? property : "");
    // kindText carries its own surrounding spaces, so the parts join into one sentence.
    warning() << "Attempt to read property " << quoted(property) << kindText << quoted(name) << " of actor "
              << quoted(unit) << "!" << '\n';
    return Variant();
}

template <class Container>
bool setPropertyOf(const Container& container, const char* name, const char* property, const Variant& value,
                   const char* kindText, const util::XmlString& unit) {
    if (const auto variable = lookup(container, name))
        return variable->setProperty(property ? property : "", value);
    warning() << "Attempt to write property " << quoted(property) << kindText << quoted(name) << " of actor "
              << quoted(unit) << "!" << '\n';
    return false;
}

// The three kind texts distinguish the warnings of propertyOf and setPropertyOf.
const char* const ofInput = " of nonexistent input connector ";
const char* const ofOutput = " of nonexistent output connector ";
const char* const ofStateVariable = " of nonexistent state variable ";

} // namespace

Variant Actor::getInputProperty(const char* name, const char* property) const {
    return propertyOf(inConnectors_, name, property, ofInput, name_);
}

bool Actor::setInputProperty(const char* name, const char* property, const Variant& value) {
    Program::ScopedLock lock;
    getExclusiveLock(lock);
    return setPropertyOf(inConnectors_, name, property, value, ofInput, name_);
}

// Output values belong to runs, so every read returns an empty Variant.
Variant Actor::readOutput(const char*) const {
    warning() << "Cannot read output connectors when in modeling mode." << '\n';
    return Variant();
}

// Writes are dropped after the warning.
void Actor::writeOutput(const char*, const Variant&) {
    warning() << "Cannot write output connectors when in modeling mode." << '\n';
}

Variant Actor::getOutputProperty(const char* name, const char* property) const {
    return propertyOf(outConnectors_, name, property, ofOutput, name_);
}

bool Actor::setOutputProperty(const char* name, const char* property, const Variant& value) {
    Program::ScopedLock lock;
    getExclusiveLock(lock);
    return setPropertyOf(outConnectors_, name, property, value, ofOutput, name_);
}

// Like readInput: no lock; a missing name warns and yields an empty Variant.
Variant Actor::readStateVariable(const char* name) const {
    if (const auto variable = lookup(stateVariables_, name))
        return variable->read();
    warning() << "Attempt to read from nonexistent state variable " << quoted(name) << " of actor " << quoted(name_)
              << "!" << '\n';
    return Variant();
}

// Like writeInput: the lock is held across the lookup and the write.
void Actor::writeStateVariable(const char* name, const Variant& value) {
    Program::ScopedLock lock;
    getExclusiveLock(lock);
    if (const auto variable = lookup(stateVariables_, name)) {
        variable->write(value);
        return;
    }
    warning() << "Attempt to write to nonexistent state variable " << quoted(name) << " of actor " << quoted(name_)
              << "!" << '\n';
}

Variant Actor::getStateVariableProperty(const char* name, const char* property) const {
    return propertyOf(stateVariables_, name, property, ofStateVariable, name_);
}

bool Actor::setStateVariableProperty(const char* name, const char* property, const Variant& value) {
    Program::ScopedLock lock;
    getExclusiveLock(lock);
    return setPropertyOf(stateVariables_, name, property, value, ofStateVariable, name_);
}

// Always warns, since the unit has no configuration variables; reads yield an empty Variant and
// property writes false.
Variant Actor::readConfigVariable(const char* name) const {
    warning() << "Attempt to read from nonexistent configuration variable " << quoted(name) << " of actor "
              << quoted(name_) << configSuffix << '\n';
    return Variant();
}

void Actor::writeConfigVariable(const char* name, const Variant&) {
    warning() << "Attempt to write to nonexistent configuration variable " << quoted(name) << " of actor "
              << quoted(name_) << configSuffix << '\n';
}

Variant Actor::getConfigVariableProperty(const char* name, const char* property) const {
    warning() << "Attempt to read property " << quoted(property) << " of nonexistent configuration variable "
              << quoted(name) << " of actor " << quoted(name_) << configSuffix << '\n';
    return Variant();
}

bool Actor::setConfigVariableProperty(const char* name, const char* property, const Variant&) {
    warning() << "Attempt to write property " << quoted(property) << " of nonexistent configuration variable "
              << quoted(name) << " of actor " << quoted(name_) << configSuffix << '\n';
    return false;
}

// Transactions, asynchronous value changes and buffer sizes have no effect in modelling mode.
void Actor::beginTransaction(const QString&) {}
void Actor::endTransaction() {}
void Actor::setValueChangedAsync() {}
void Actor::registerInputBufferSize(const char*, unsigned int) {}
void Actor::registerOutputBufferSize(const char*, unsigned int) {}
void Actor::registerStateVariableBufferSize(const char*, unsigned int) {}
void Actor::registerConfigVariableBufferSize(const char*, unsigned int) {}
void Actor::deregisterInputBufferSize(const char*, unsigned int) {}
void Actor::deregisterOutputBufferSize(const char*, unsigned int) {}
void Actor::deregisterStateVariableBufferSize(const char*, unsigned int) {}
void Actor::deregisterConfigVariableBufferSize(const char*, unsigned int) {}

// Recomputed into a mutable member on each call, so the returned pointer stays valid only until
// the next call; it is empty when there is no specialisation, unit type, info or plug-in info.
const char* Actor::basePath() const {
    const auto& actorType = specialization_ ? specialization_->getActorType() : nullptr;
    const auto& info = actorType ? actorType->getInfo() : nullptr;
    basePath_ = info && info->pluginInfo ? info->pluginInfo->getDirectory() : std::string();
    return basePath_.c_str();
}

// The device instance itself serves as the callback.
plugin::simulation::DeviceCallback* Actor::getDeviceCallback() const { return instance_; }

// Same pattern as basePath: the name is cached in a mutable member, and an unregistered variant
// gives an empty string.
const char* Actor::getVariantName() const {
    const auto variant = getActorVariant();
    variantName_ = variant ? variant->getName().toStdString() : std::string();
    return variantName_.c_str();
}

} // namespace sdf
} // namespace lumgen
