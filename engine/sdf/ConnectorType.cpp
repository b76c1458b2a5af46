/*
 * Implements a connector's drawing information, whose setters store a value and then notify
 * observers with the information as source. It also implements connector and state-variable types,
 * which record only the numeric id of the unit type that declares them. Each connector type
 * creates its own information record, which connectors copy when they are made.
 */
#include <engine/sdf/ConnectorType.h>

#include <engine/model/DataRole.h>
#include <engine/sdf/ActorType.h>

#include <orvek/core/variant/Variant.h>

namespace lumgen {
namespace sdf {

using orvek::core::variant::Variant;

// ---- ConnectorTypeInfo ----

ConnectorTypeInfo::ConnectorTypeInfo() = default;

// The base is built from the description alone; the four drawing values are copied member by
// member.
ConnectorTypeInfo::ConnectorTypeInfo(const ConnectorTypeInfo& other)
    : lumgen::model::ItemTypeInfo(other.description()), side_(other.side_), position_(other.position_),
      visible_(other.visible_), valueVisible_(other.valueVisible_) {}

ConnectorTypeInfo::~ConnectorTypeInfo() = default;

const util::XmlString& ConnectorTypeInfo::description() const { return ItemTypeInfo::description(); }

void ConnectorTypeInfo::setDescription(const util::XmlString& description) {
    ItemTypeInfo::setDescription(description);
    // Storing before notifying means observers that read the information see the new description.
    notify(lumgen::observer::DescriptionChanged, this, Variant::fromStdString(description.toStdString()));
}

// The setters notify even when the value is unchanged; Connector checks for a change before
// calling setVisible.
void ConnectorTypeInfo::setSide(std::int32_t side) {
    side_ = side;
    notify(lumgen::observer::ConnectorSideChanged, this, Variant::fromInt(side));
}

void ConnectorTypeInfo::setPosition(std::uint32_t position) {
    position_ = position;
    notify(lumgen::observer::ConnectorPositionChanged, this, Variant::fromUInt(position));
}

void ConnectorTypeInfo::setVisible(bool visible) {
    visible_ = visible;
    notify(lumgen::observer::ConnectorVisibilityChanged, this, Variant::fromBool(visible));
}

// ---- ConnectorType ----

ConnectorType::ConnectorType(const ActorType& owner, const lumgen::model::TypePtr& type, Kind kind,
                             const std::string& name)
    : lumgen::model::VariableType(type, name), info_(std::make_shared<ConnectorTypeInfo>()), owner_(owner.getId()),
      kind_(kind) {}

// Only the owner's id is kept, so a connector type holds no reference to its unit type.
std::shared_ptr<ConnectorType> ConnectorType::create(const ActorType& owner, const lumgen::model::TypePtr& type,
                                                     Kind kind, const std::string& name) {
    return std::make_shared<ConnectorType>(owner, type, kind, name);
}

ConnectorType::~ConnectorType() = default;

// ---- StateVariableType ----

StateVariableType::StateVariableType(const ActorType& owner, const lumgen::model::TypePtr& type,
                                     const std::string& name)
    : lumgen::model::VariableType(type, name), owner_(owner.getId()) {}

std::shared_ptr<StateVariableType> StateVariableType::create(const ActorType& owner, const lumgen::model::TypePtr& type,
                                                             const std::string& name) {
    return std::make_shared<StateVariableType>(owner, type, name);
}

StateVariableType::~StateVariableType() = default;

} // namespace sdf
} // namespace lumgen
