#pragma once

#include <engine/gen/Identifiable.h>
#include <engine/model/Type.h>

#include <lumutil/SharedForThisEnabled.h>
#include <orvek/core/variant/Variant.h>

#include <cstdint>
#include <memory>
#include <string>

namespace lumgen {
namespace sdf {

/// The buffer behind one output connector, for a run or for generated code: the type of its values,
/// an initial value and how many values its ring buffer holds. Every edge that leaves the same
/// output connector shares the port.
class Port : public util::SharedForThisEnabled<Port>, public lumgen::gen::Identifiable {
public:
    /// A port of that type and capacity with an empty initial value.
    static std::shared_ptr<Port> create(const lumgen::model::TypePtr& type, std::int32_t bufferSize);
    ~Port() override;

    /// "port_" followed by the session's running number for ports.
    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session) override;

    const lumgen::model::TypePtr& getType() const { return type; }
    std::int32_t getBufferSize() const { return bufferSize; }

    lumgen::model::TypePtr type;
    /// Empty when made; the port allocation sets it to the source connector's current value.
    orvek::core::variant::Variant value;
    std::int32_t bufferSize;

protected:
    Port(const lumgen::model::TypePtr& type, std::int32_t bufferSize);
};

} // namespace sdf
} // namespace lumgen
