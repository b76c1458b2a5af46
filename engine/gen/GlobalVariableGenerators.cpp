/*
 * Allocates a port for each global variable of the project and registers the variable in the
 * project-wide interface session, then writes the extern declarations and the initialised
 * definitions of the registered variables. The alloc generator has to run before the two file
 * generators. Both writers iterate the interface session and look up each name's port in the
 * session's port map, and the lookup throws for a name that has no port. Both writers build the
 * type and name through the shared declaration helper, so the header and the source use the same
 * text for a name.
 */
#include <engine/gen/CTypes.h>
#include <engine/gen/GlobalVariableGenerators.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/InterfaceSession.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/GlobalVariablePort.h>
#include <engine/model/Project.h>

#include <lumutil/Exception.h>

namespace lumgen {
namespace gen {

namespace {

/// The C type and the C name of the global variable registered under the name.
std::pair<std::string, std::string> declaration(session::CodegenSession& session, const std::string& name,
                                                const model::Variable& variable,
                                                lumutil::gen::c::CIncludeCollector& file) {
    // A missing port means the alloc generator has not covered this name in the run; a variable
    // without a type cannot be written either, so both cases throw.
    const auto port = session.getGlobalVariablePort(name);
    if (!port || !variable.getType())
        throw util::Exception("The global variable \"" + name + "\" has no port in this code generation run!");
    // The include collector is passed to cTypeName so the C type's header can be added to the file
    // being written; the identifier is the session prefix followed by the port's serialisation id.
    return {cTypeName(session, *variable.getType(), file),
            session.prefix() + port->getIdentifier(session.serializationIds())};
}

} // namespace

GlobalVariableAllocGenerator::GlobalVariableAllocGenerator(std::shared_ptr<session::CodegenSession> session)
    : session_(std::move(session)) {}

GlobalVariableAllocGenerator::~GlobalVariableAllocGenerator() = default;

void GlobalVariableAllocGenerator::visitProject(const std::shared_ptr<model::Project>& project) {
    // A copy is taken so the test below asks about the map as it was on entry; a port left from an
    // earlier visit is kept rather than replaced.
    const session::CodegenSession::GlobalVariablePortMapping before = session_->globalVariablePorts();
    for (auto it = project->getGlobalVariablesBegin(); it != project->getGlobalVariablesEnd(); ++it) {
        const std::string& name = model::Project::globalVariableNameFromIterator(it);
        const auto& variable = model::Project::globalVariableFromIterator(it);
        if (before.count(name) == 0)
            session_->globalVariablePorts()[name] = model::GlobalVariablePort::create(variable->getType(), name);
        // Registration happens whether or not the port existed before; a name already in the
        // interface session is accepted unless its type differs.
        session_->globalInterfaceSession().addInterfaceVariable(name, variable, false);
    }
}

void GlobalVariableAllocGenerator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) {}

void GlobalVariablePrototypeGenerator::visitProject(const std::shared_ptr<model::Project>&) {
    session::CodegenSession& run = *session();
    auto& out = sourceFile();
    out << "/* Global variables */" << '\n';
    // The loop goes over the interface session, not the project, so the header lists exactly what
    // was registered, in the session's name order.
    for (const auto& [name, variable] : run.globalInterfaceSession()) {
        const auto [type, identifier] = declaration(run, name, *variable, out);
        out << "extern volatile " << type << " " << identifier << ";" << '\n';
    }
}

void GlobalVariableImplementationGenerator::visitProject(const std::shared_ptr<model::Project>&) {
    session::CodegenSession& run = *session();
    auto& out = sourceFile();
    out << "/* Global variables */" << '\n';
    for (const auto& [name, variable] : run.globalInterfaceSession()) {
        const auto [type, identifier] = declaration(run, name, *variable, out);
        // The initialiser is the variable's current value, read from the interface-session entry
        // and turned into C text by cValueText.
        out << "volatile " << type << " " << identifier << " = " << cValueText(variable->read()) << ";" << '\n';
    }
}

} // namespace gen
} // namespace lumgen
