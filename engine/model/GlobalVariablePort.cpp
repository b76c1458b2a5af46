/*
 * Creates the port that stands for a global variable in generated code, and gets its identifier
 * from the serialization session on each request.
 */
#include <engine/model/GlobalVariablePort.h>

#include <engine/gen/session/SerializationIdSession.h>

namespace lumgen {
namespace model {

GlobalVariablePort::GlobalVariablePort(const TypePtr& type, const std::string& name)
    : sdf::Port(type, 1), name_(name) {}

std::shared_ptr<GlobalVariablePort> GlobalVariablePort::create(const TypePtr& type, const std::string& name) {
    return std::shared_ptr<GlobalVariablePort>(new GlobalVariablePort(type, name));
}

GlobalVariablePort::~GlobalVariablePort() = default;

const std::string& GlobalVariablePort::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    // The session files this port under its name; per the header, later calls return the
    // identifier it first gave.
    return session.addGlobalVariable(this, name_, true, true);
}

} // namespace model
} // namespace lumgen
