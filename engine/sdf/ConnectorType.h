#pragma once

#include <engine/model/ItemTypeInfo.h>
#include <engine/model/UniqueId.h>
#include <engine/model/VariableType.h>

#include <cstdint>
#include <memory>
#include <string>

namespace lumgen {
namespace sdf {

class ActorType;

/// How a connector of a unit type is drawn: its description, the side of the unit's picture it
/// sits on, its place among the connectors of that side and whether it and its value are shown.
/// Each connector of a unit holds a copy of its connector type's information.
///
/// Setting the description notifies DescriptionChanged (24, std::string), the side
/// ConnectorSideChanged (25, int), the position ConnectorPositionChanged (26, unsigned int) and the
/// visibility ConnectorVisibilityChanged (27, bool), each with the info as source; the value
/// visibility notifies nothing.
class ConnectorTypeInfo : public lumgen::model::ItemTypeInfo {
public:
    /// No description, side 0 (undefined), position 0, visible, value visible.
    ConnectorTypeInfo();
    /// Copies description, side, position and both visibility flags; no observers.
    ConnectorTypeInfo(const ConnectorTypeInfo& other);
    ConnectorTypeInfo& operator=(const ConnectorTypeInfo&) = delete;
    ~ConnectorTypeInfo() override;

    const util::XmlString& description() const override;
    void setDescription(const util::XmlString& description) override;

    /// A util::Side value.
    std::int32_t side() const { return side_; }
    void setSide(std::int32_t side);
    std::uint32_t position() const { return position_; }
    void setPosition(std::uint32_t position);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool valueVisible() const { return valueVisible_; }
    void setValueVisible(bool visible) { valueVisible_ = visible; }

private:
    std::int32_t side_ = 0;
    std::uint32_t position_ = 0;
    bool visible_ = true;
    bool valueVisible_ = true;
};

/// An input or output connector as a unit type declares it: name, type (a type of the type list or
/// a type template of the unit type) and initial values, the unit type that owns it, its direction
/// and its drawing information.
class ConnectorType : public lumgen::model::VariableType {
public:
    enum Kind : std::int32_t { Input = 0, Output = 1 };

    ConnectorType(const ActorType& owner, const lumgen::model::TypePtr& type, Kind kind, const std::string& name);
    static std::shared_ptr<ConnectorType> create(const ActorType& owner, const lumgen::model::TypePtr& type, Kind kind,
                                                 const std::string& name);
    ~ConnectorType() override;

    virtual const std::string& getVarName() const { return name(); }

    const std::shared_ptr<ConnectorTypeInfo>& getInfo() const { return info_; }
    /// The numeric id of the unit type that made the connector type.
    const util::UniqueId<ActorType>& getOwner() const { return owner_; }
    Kind getKind() const { return kind_; }

private:
    std::shared_ptr<ConnectorTypeInfo> info_;
    util::UniqueId<ActorType> owner_;
    Kind kind_;
};

/// A state variable as a unit type declares it: name, type and initial values, and the unit type
/// that owns it. Its description is the variable type's information record.
class StateVariableType : public lumgen::model::VariableType {
public:
    StateVariableType(const ActorType& owner, const lumgen::model::TypePtr& type, const std::string& name);
    static std::shared_ptr<StateVariableType> create(const ActorType& owner, const lumgen::model::TypePtr& type,
                                                     const std::string& name);
    ~StateVariableType() override;

    const util::UniqueId<ActorType>& getOwner() const { return owner_; }

private:
    util::UniqueId<ActorType> owner_;
};

} // namespace sdf
} // namespace lumgen
