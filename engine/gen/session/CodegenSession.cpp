#include <engine/gen/session/CodegenSession.h>

#include <engine/gen/session/InterfaceSession.h>

namespace lumgen {
namespace gen {
namespace session {

CodegenSession::CodegenSession() : globalInterface_(std::make_shared<InterfaceSession>()) {}
CodegenSession::~CodegenSession() = default;

InterfaceSession& CodegenSession::getInterfaceSession(const model::Program* program) {
    auto& entry = outputInterfaces_[program];
    if (!entry)
        entry = std::make_shared<InterfaceSession>();
    return *entry;
}

} // namespace session
} // namespace gen
} // namespace lumgen
