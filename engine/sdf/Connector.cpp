/*
 * Implements a unit's connectors and state variables as variables that reach their unit through a
 * raw pointer and hand out its shared pointer. A connector keeps the ids of attached graph edges
 * in a set and refuses a second edge on an input. It also owns a copy of its connector type's
 * drawing information, registered as a child observable. "visible" and "connected-edges" are
 * served through the property interface, with everything else forwarded to Variable. Both classes
 * answer canSelectType by asking the unit about the variable's template type.
 */
#include <engine/sdf/Connector.h>

#include <engine/sdf/Actor.h>

#include <plugin/gui/PropertyBuffer.h>

#include <cstdint>
#include <typeinfo>

namespace lumgen {
namespace sdf {

using lumgen::model::TypePtr;
using lumgen::model::TypeTemplate;
using lumgen::model::Variable;
using lumgen::model::VariableType;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

/// The unit's shared pointer, shared by connectors and state variables.
std::shared_ptr<Actor> actorOf(Actor* actor) { return actor ? actor->getPtr() : nullptr; }

/// Whether the variable's type is a template that the unit lets change.
bool unitLetsSelect(const Actor* actor, const TypePtr& type) {
    // Most variables are of a primitive type, which is told apart at less cost than a cast.
    if (!type || typeid(*type) == typeid(lumgen::model::PrimitiveType))
        return false;
    // The typeid test above has already ruled out primitive types; anything else that is not a
    // TypeTemplate cannot be selected.
    auto* typeTemplate = dynamic_cast<TypeTemplate*>(type.get());
    return typeTemplate && actor && actor->canSelectType(typeTemplate);
}

} // namespace

// ---- Connector ----

Connector::Connector(CreationKey, Actor* actor, const std::shared_ptr<ConnectorType>& connectorType,
                     const TypePtr& type, VariableType::AccessMode accessMode)
    : Variable(connectorType, type, accessMode), actor_(actor), connectorType_(connectorType),
      info_(std::make_shared<ConnectorTypeInfo>(*connectorType->getInfo())) {
    // Registering the copy lets its notifications, such as a visibility change, travel up through
    // the connector.
    info_->addAsChildObservable(this);
}

Connector::~Connector() = default;

std::shared_ptr<Connector> Connector::create(Actor* actor, const std::shared_ptr<ConnectorType>& connectorType,
                                             const TypePtr& type, VariableType::AccessMode accessMode) {
    // The key type can only be constructed inside Connector, so make_shared can call the public
    // constructor while outside code cannot.
    return std::make_shared<Connector>(CreationKey(), actor, connectorType, type, accessMode);
}

std::shared_ptr<Actor> Connector::getActor() const { return actorOf(actor_); }

bool Connector::connect(const EdgeId& edge) {
    // Outputs accept any number of edges. Connecting an edge already in the set leaves the count
    // unchanged but still returns true and notifies.
    if (getDirection() == ConnectorType::Input && !edges_.empty())
        return false;
    edges_.insert(edge);
    // setPropertyInternal ignores this count and only notifies ValueChanged with read(), so
    // ValueChanged comes before ConnectorConnected.
    setPropertyInternal(connectedEdgesProperty, Variant(static_cast<std::uint32_t>(edges_.size())));
    notify(roles::ConnectorConnected, this, Variant(edge));
    return true;
}

void Connector::disconnect(const EdgeId& edge) {
    // Erasing an unknown edge changes nothing, yet both notifications are still sent.
    edges_.erase(edge);
    setPropertyInternal(connectedEdgesProperty, Variant(static_cast<std::uint32_t>(edges_.size())));
    notify(roles::ConnectorDisconnected, this, Variant(edge));
}

Variant Connector::getProperty(const std::string& name) const {
    // The count is always computed from edges_, here as int32.
    if (name == connectedEdgesProperty)
        return Variant(static_cast<std::int32_t>(edges_.size()));
    if (name == visibleProperty)
        return Variant(info_->visible());
    return Variable::getProperty(name);
}

bool Connector::storeVisible(const Variant& value) {
    bool ok = false;
    const bool visible = value.toBool(&ok);
    // A value that is not boolean is left for Variable::setProperty to handle.
    if (!ok)
        return false;
    // An unchanged flag stores nothing and sends no 27, but still reports success, so setProperty
    // notifies PropertyChanged.
    if (visible != info_->visible())
        info_->setVisible(visible); // notifies ConnectorVisibilityChanged (27) on the information
    return true;
}

bool Connector::setProperty(const std::string& name, const Variant& value) {
    if (name == visibleProperty && storeVisible(value)) {
        notify(roles::PropertyChanged, this, value);
        return true;
    }
    return Variable::setProperty(name, value);
}

bool Connector::setPropertyInternal(const std::string& name, const Variant& value) {
    // The value is ignored; edges_ alone determines the count.
    if (name == connectedEdgesProperty) {
        notify(roles::ValueChanged, this, read());
        return true;
    }
    if (name == visibleProperty) {
        bool ok = false;
        const bool visible = value.toBool(&ok);
        // An unchanged or non-boolean "visible" falls through to Variable::setPropertyInternal.
        if (ok && visible != info_->visible()) {
            info_->setVisible(visible);
            return true;
        }
    }
    return Variable::setPropertyInternal(name, value);
}

std::shared_ptr<plugin::gui::PropertyBuffer> Connector::getProperties() const {
    // The two entries are written through getProperty, so the buffer matches what getProperty
    // reports.
    auto buffer = Variable::getProperties();
    (*buffer)[visibleProperty] = getProperty(visibleProperty);
    (*buffer)[connectedEdgesProperty] = getProperty(connectedEdgesProperty);
    return buffer;
}

bool Connector::canSelectType() const { return unitLetsSelect(actor_, getType()); }

// ---- StateVariable ----

StateVariable::StateVariable(CreationKey, Actor* actor, const std::shared_ptr<StateVariableType>& stateVariableType,
                             const TypePtr& type, VariableType::AccessMode accessMode)
    : Variable(stateVariableType, type, accessMode), actor_(actor), stateVariableType_(stateVariableType) {}

StateVariable::~StateVariable() = default;

std::shared_ptr<StateVariable> StateVariable::create(Actor* actor,
                                                     const std::shared_ptr<StateVariableType>& stateVariableType,
                                                     const TypePtr& type, VariableType::AccessMode accessMode) {
    return std::make_shared<StateVariable>(CreationKey(), actor, stateVariableType, type, accessMode);
}

std::shared_ptr<Actor> StateVariable::getActor() const { return actorOf(actor_); }

bool StateVariable::canSelectType() const { return unitLetsSelect(actor_, getType()); }

} // namespace sdf
} // namespace lumgen
