/*
 * Ports come only from create, which wraps the protected constructor in a shared pointer. A port
 * gets its text identifier by registering itself with the serialization session.
 */
#include <engine/sdf/Port.h>

#include <engine/gen/session/SerializationIdSession.h>

namespace lumgen {
namespace sdf {

Port::Port(const lumgen::model::TypePtr& type, std::int32_t bufferSize) : type(type), bufferSize(bufferSize) {}

Port::~Port() = default;

std::shared_ptr<Port> Port::create(const lumgen::model::TypePtr& type, std::int32_t bufferSize) {
    // Plain new because the constructor is protected, which std::make_shared cannot reach.
    return std::shared_ptr<Port>(new Port(type, bufferSize));
}

const std::string& Port::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    return session.addPort(this);
}

} // namespace sdf
} // namespace lumgen
