/*
 * Builds the run's session. The constructor makes the tables that live for the whole run, while
 * the per-program specialisation and interface sessions and the inline session are made on their
 * first request and then kept. Returned references point into std::map entries or into objects the
 * session holds, so they stay valid while the session lives.
 */
#include <engine/gen/report/ReportSet.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/InterfaceSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/gen/session/RemoteSession.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/gen/session/StateSession.h>
#include <engine/model/GlobalVariablePort.h>
#include <engine/model/Project.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>
#include <engine/sdf/gen/session/InlineSession.h>
#include <engine/sdf/gen/session/PortMappingSession.h>

namespace lumgen {
namespace gen {
namespace session {

namespace {

// operator[] inserts an empty pointer for a new program, which is then replaced, so a second call
// for the same program returns the same session.
InterfaceSession& entryOf(CodegenSession::InterfaceMap& map, const model::Program* program) {
    auto& entry = map[program];
    if (!entry)
        entry = std::make_shared<InterfaceSession>();
    return *entry;
}

} // namespace

CodegenSession::CodegenSession() : CodegenSession(std::filesystem::path(), 0, 1, nullptr, std::string()) {}

CodegenSession::CodegenSession(std::filesystem::path outputFolder, int serviceLevel, std::uint16_t addressUnit,
                               std::shared_ptr<report::ReportSet> reports, std::string prefix)
    : outputFolder_(std::move(outputFolder)), serviceLevel_(serviceLevel), addressUnit_(addressUnit),
      reports_(reports ? std::move(reports) : report::ReportSet::create()), prefix_(std::move(prefix)),
      serializationIds_(SerializationIdSession::create()), portMapping_(sdf::gen::session::PortMappingSession::create()),
      globalInterface_(std::make_shared<InterfaceSession>()), remote_(std::make_shared<RemoteSession>(addressUnit)),
      programs_(ProgramSet::create()), subprograms_(SubprogramSession::create()) {}

CodegenSession::~CodegenSession() = default;

const CodegenSession::SpecializationSessionPtr& CodegenSession::getSpecializationSession(
    const model::Program* program) {
    auto& entry = specializationSessions_[program];
    if (!entry)
        entry = sdf::gen::session::ActorTypeSpecializationSession::create();
    return entry;
}

sdf::gen::session::InlineSession& CodegenSession::inlineSession() {
    if (!inline_)
        inline_ = sdf::gen::session::InlineSession::create();
    return *inline_;
}

std::shared_ptr<model::GlobalVariablePort> CodegenSession::getGlobalVariablePort(const std::string& name) const {
    const auto found = globalPorts_.find(name);
    // A name without a port yields an empty pointer and, unlike the per-program lookups, inserts
    // no entry.
    return found == globalPorts_.end() ? nullptr : found->second;
}

InterfaceSession& CodegenSession::getInputInterfaceSession(const model::Program* program) {
    return entryOf(inputInterfaces_, program);
}

InterfaceSession& CodegenSession::getOutputInterfaceSession(const model::Program* program) {
    return entryOf(outputInterfaces_, program);
}

} // namespace session
} // namespace gen
} // namespace lumgen
