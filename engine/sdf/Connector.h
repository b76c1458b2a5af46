#pragma once

#include <engine/model/Variable.h>
#include <engine/sdf/ConnectorType.h>

#include <memory>
#include <set>
#include <string>

namespace lumgen {

/// The tag of edge ids of data-flow graphs.
class SDFedge;

namespace sdf {

class Actor;

/// One input or output connector of a unit: a variable made from the unit type's connector type,
/// which also knows the edges of the data-flow graph attached to it (an input carries at most one)
/// and holds its own copy of the connector's drawing information with the "visible" flag.
///
/// Inputs are read-write, outputs read-only. The connector's information is a child observable of
/// the connector, which is a child observable of its unit.
class Connector : public lumgen::model::Variable {
public:
    using EdgeId = util::UniqueId<SDFedge>;
    using EdgeIds = std::set<EdgeId>;
    using const_edge_iterator = EdgeIds::const_iterator;

    /// `type` is the unit's own clone where the connector type's type is a template.
    static std::shared_ptr<Connector> create(Actor* actor, const std::shared_ptr<ConnectorType>& connectorType,
                                             const lumgen::model::TypePtr& type,
                                             lumgen::model::VariableType::AccessMode accessMode);
    /// Only create() can name the key: it makes the connector and its count in one allocation.
    class CreationKey {
        friend class Connector;
        explicit CreationKey() = default;
    };
    Connector(CreationKey, Actor* actor, const std::shared_ptr<ConnectorType>& connectorType,
              const lumgen::model::TypePtr& type, lumgen::model::VariableType::AccessMode accessMode);
    ~Connector() override;

    /// The owning unit; empty once the unit is gone.
    std::shared_ptr<Actor> getActor() const;
    ConnectorType::Kind getDirection() const { return connectorType_->getKind(); }
    const std::shared_ptr<ConnectorType>& getConnectorType() const { return connectorType_; }
    const std::shared_ptr<ConnectorTypeInfo>& getInfo() const { return info_; }

    unsigned int getNumConnectedEdges() const { return static_cast<unsigned int>(edges_.size()); }
    const_edge_iterator getConnectedEdgesBegin() const { return edges_.cbegin(); }
    const_edge_iterator getConnectedEdgesEnd() const { return edges_.cend(); }

    /// Attaches an edge (called by the graph): false, with nothing changed or notified, for an input
    /// that carries an edge already. Otherwise notifies ValueChanged (30, the current value) and
    /// ConnectorConnected (28, the edge id).
    bool connect(const EdgeId& edge);
    /// Detaches an edge (also one never attached) and notifies ValueChanged (30) and
    /// ConnectorDisconnected (29, the edge id).
    void disconnect(const EdgeId& edge);

    /// "connected-edges" (the number of edges, int32) and "visible" (the information's flag); every
    /// other name as for variables.
    orvek::core::variant::Variant getProperty(const std::string& name) const override;
    /// "visible" with a boolean value stores the flag (a change notifies
    /// ConnectorVisibilityChanged, 27, on the information) and notifies PropertyChanged (32) with
    /// the value; every other name as for variables.
    bool setProperty(const std::string& name, const orvek::core::variant::Variant& value) override;
    /// The variable's buffer with "visible" and "connected-edges" added.
    std::shared_ptr<plugin::gui::PropertyBuffer> getProperties() const override;
    /// False for a type that is no template; otherwise the unit's answer for that template.
    bool canSelectType() const override;

protected:
    /// "connected-edges" notifies ValueChanged (30) with the current value; "visible" with a changed
    /// boolean stores it and notifies 27 on the information; anything else goes to setProperty.
    bool setPropertyInternal(const std::string& name, const orvek::core::variant::Variant& value) override;

private:
    /// Stores a changed flag and notifies 27 on the information; false when the value is no boolean.
    bool storeVisible(const orvek::core::variant::Variant& value);

    Actor* actor_;
    std::shared_ptr<ConnectorType> connectorType_;
    std::shared_ptr<ConnectorTypeInfo> info_;
    EdgeIds edges_;
};

/// One state variable of a unit, made from the unit type's state variable type.
class StateVariable : public lumgen::model::Variable {
public:
    static std::shared_ptr<StateVariable> create(Actor* actor,
                                                 const std::shared_ptr<StateVariableType>& stateVariableType,
                                                 const lumgen::model::TypePtr& type,
                                                 lumgen::model::VariableType::AccessMode accessMode);
    /// Only create() can name the key: it makes the state variable and its count in one allocation.
    class CreationKey {
        friend class StateVariable;
        explicit CreationKey() = default;
    };
    StateVariable(CreationKey, Actor* actor, const std::shared_ptr<StateVariableType>& stateVariableType,
                  const lumgen::model::TypePtr& type, lumgen::model::VariableType::AccessMode accessMode);
    ~StateVariable() override;

    std::shared_ptr<Actor> getActor() const;
    const std::shared_ptr<StateVariableType>& getStateVariableType() const { return stateVariableType_; }
    /// False for a type that is no template; otherwise the unit's answer for that template.
    bool canSelectType() const override;

private:
    Actor* actor_;
    std::shared_ptr<StateVariableType> stateVariableType_;
};

} // namespace sdf
} // namespace lumgen
