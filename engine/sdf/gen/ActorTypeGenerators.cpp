/*
 * Writes the C state types and functions of each unit-type specialisation. The header generator
 * emits the state struct and the extern prototypes. The source generator includes that header from
 * the primitive actor code folder, writes the local-scope code, then the start, step and stop
 * bodies from the unit type's code templates. Only kinds that some data-flow program in the
 * session recorded are emitted. Header and source build their signatures with the same helpers, so
 * prototype and definition agree. stepSignature also writes each connector's C type into the
 * session's template bindings as a side effect.
 */
#include <engine/gen/CTypes.h>
#include <engine/gen/CodeTemplateGenerator.h>
#include <engine/gen/StandardGenerator.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/CodeTemplate.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/gen/ActorTypeGenerators.h>
#include <engine/sdf/gen/Expressions.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>
#include <engine/sdf/gen/session/InlineSession.h>

#include <lumutil/gen/TextStream.h>
#include <lumutil/gen/c/CInclude.h>

namespace lumgen {
namespace sdf {

using gen::session::ActorTypeSpecializationSession;
using gen::session::InlineSession;
using lumgen::gen::session::CodegenSession;

namespace {

// For example, prefix "x_" and identifier "Add" give "x_state_Add_t".
std::string stateType(CodegenSession& session, ActorTypeSpecialization& specialization) {
    return session.prefix() + "state_" + gen::specializationIdentifier(session, specialization) + "_t";
}

/// The C type of a variable that the unit type declares, as the specialisation resolves it.
std::string declaredType(CodegenSession& session, ActorTypeSpecialization& specialization,
                         const lumgen::model::VariableType& variable, lumutil::gen::c::CIncludeCollector& file) {
    // A null type from specializedType stops generation with an exception that names the variable.
    const auto type = lumgen::gen::specializedType(&specialization, variable.getType());
    if (!type)
        throw util::Exception("The variable \"" + variable.name() + "\" of a unit type has no type!");
    // The collector is passed through so that cTypeName can add to this file whatever includes the
    // type requires.
    return lumgen::gen::cTypeName(session, *type, file);
}

std::string startStopSignature(CodegenSession& session, ActorTypeSpecialization& specialization,
                               const char* name) {
    // For example, "void x_start_Add (x_state_Add_t* state)", or "void x_start_Add (void)" for a
    // type without state.
    return "void " + session.prefix() + name + "_" + gen::specializationIdentifier(session, specialization) + " (" +
           stateParameter(session, specialization) + ")";
}

} // namespace

// Unions the recorded kinds over every program in the program set, skipping programs that are not
// a Model. An empty result means no program calls the type.
std::set<int> calledKinds(CodegenSession& session, ActorTypeSpecialization& specialization) {
    std::set<int> kinds;
    for (const auto& program : session.programSet())
        if (const auto dataFlow = std::dynamic_pointer_cast<Model>(program)) {
            const auto& recorded = session.getSpecializationSession(dataFlow.get())->getKinds(specialization);
            kinds.insert(recorded.begin(), recorded.end());
        }
    return kinds;
}

std::string stateParameter(CodegenSession& session, ActorTypeSpecialization& specialization) {
    // A stateless type gets the C parameter list "void" rather than an empty one.
    return gen::hasState(specialization) ? stateType(session, specialization) + "* state" : std::string("void");
}

std::string stepSignature(CodegenSession& session, ActorTypeSpecialization& specialization,
                          lumutil::gen::c::CIncludeCollector& file) {
    std::string parameters;
    // Inserts ", " only before the second and later parameters. So a stateless type with no
    // connectors yields "()", not "(void)" as in start and stop. For example, state, output y and
    // input a give "x_state_Add_t* state, float* y, float a".
    const auto add = [&parameters](const std::string& parameter) {
        parameters += (parameters.empty() ? "" : ", ") + parameter;
    };
    if (gen::hasState(specialization))
        add(stateType(session, specialization) + "* state");
    const auto& actorType = *specialization.getActorType();
    auto& bindings = session.templateBindings();
    // Output connectors come first and are passed as pointers; inputs follow by value.
    for (auto it = actorType.getOutputConnectorsBegin(); it != actorType.getOutputConnectorsEnd(); ++it) {
        const std::string type = declaredType(session, specialization, *it->second, file);
        add(type + "* " + it->second->name());
        // The binding is keyed by connector name alone in the session-wide map. A later
        // specialisation with a connector of the same name overwrites it. Outputs bind the bare
        // type, inputs the type plus a trailing space.
        bindings[it->second->name()] = {type, std::string()};
    }
    for (auto it = actorType.getInputConnectorsBegin(); it != actorType.getInputConnectorsEnd(); ++it) {
        const std::string type = declaredType(session, specialization, *it->second, file);
        add(type + " " + it->second->name());
        bindings[it->second->name()] = {type + " ", std::string()};
    }
    return "void " + session.prefix() + "step_" + gen::specializationIdentifier(session, specialization) + " (" +
           parameters + ")";
}

// ---- header ----

void ActorTypePrototypeGenerator::visitActorTypeSpecialization(
    const std::shared_ptr<ActorTypeSpecialization>& specialization) {
    CodegenSession& session = run();
    auto& out = sourceFile();
    const std::string identifier = gen::specializationIdentifier(session, *specialization);
    const auto& actorType = *specialization->getActorType();

    // The struct is emitted only for types with state. Its name is the same state type that the
    // parameters use.
    if (gen::hasState(*specialization)) {
        out << "/* Type implementing internal state of " << identifier << " */" << '\n';
        out << "typedef struct {" << '\n' << util::indent;
        // Variable types are resolved through out, so their includes land in the header.
        for (auto it = actorType.getStateVariablesBegin(); it != actorType.getStateVariablesEnd(); ++it)
            out << declaredType(session, *specialization, *it->second, out) << " " << it->second->name() << ";"
                << '\n';
        out << util::rev_indent << "} " << stateType(session, *specialization) << ";" << '\n' << '\n';
    }

    const std::set<int> kinds = calledKinds(session, *specialization);
    // With no recorded kinds no prototypes are written, though a state struct may already have
    // been emitted above.
    if (kinds.empty())
        return;
    out << "/* Prototype for functions implementing " << identifier << " */" << '\n';
    if (kinds.count(ActorTypeSpecializationSession::StartKind))
        out << "extern " << startStopSignature(session, *specialization, "start") << ";" << '\n';
    if (kinds.count(ActorTypeSpecializationSession::StepKind))
        out << "extern " << stepSignature(session, *specialization, out) << ";" << '\n';
    if (kinds.count(ActorTypeSpecializationSession::StopKind))
        out << "extern " << startStopSignature(session, *specialization, "stop") << ";" << '\n';
    out << '\n';
}

// ---- source ----

void ActorTypeImplementationGenerator::visitActorTypeSpecialization(
    const std::shared_ptr<ActorTypeSpecialization>& specialization) {
    CodegenSession& session = run();
    const std::string identifier = gen::specializationIdentifier(session, *specialization);
    // generic_string gives a path with forward slashes for the include line.
    sourceFile().addInclude(lumutil::gen::c::CInclude::create(
        (lumgen::gen::StandardGenerator::primitiveActorCodeFolderName / (session.prefix() + identifier + ".h"))
            .generic_string()));
    // Local-scope code precedes the functions. With inPlace false, it is written only when the
    // inline session marks the Local template as used separately.
    writeLocalScope(specialization, ActorType::Local, false);

    const std::set<int> kinds = calledKinds(session, *specialization);
    if (kinds.count(ActorTypeSpecializationSession::StartKind))
        writeFunction(specialization, ActorType::Start, startStopSignature(session, *specialization, "start"));
    // The step signature is built before writeFunction expands the template, so the connector
    // bindings are already set at that point.
    if (kinds.count(ActorTypeSpecializationSession::StepKind))
        writeFunction(specialization, ActorType::Step, stepSignature(session, *specialization, sourceFile()));
    if (kinds.count(ActorTypeSpecializationSession::StopKind))
        writeFunction(specialization, ActorType::Stop, startStopSignature(session, *specialization, "stop"));
}

void ActorTypeImplementationGenerator::writeFunction(const std::shared_ptr<ActorTypeSpecialization>& specialization,
                                                     int role, const std::string& signature) {
    auto& out = sourceFile();
    out << signature << " {" << '\n' << util::indent;
    // A role without a template still gets its signature and an empty pair of braces.
    if (const auto codeTemplate = specialization->getActorType()->getCodeTemplate(role)) {
        CodeTemplateGenerator generator(filePtr(), specialization, session());
        codeTemplate->acceptGenerator(generator);
    }
    out << util::rev_indent << "}" << '\n' << '\n';
}

void ActorTypeImplementationGenerator::writeLocalScope(const std::shared_ptr<ActorTypeSpecialization>& specialization,
                                                       int role, bool inPlace) {
    const auto& actorType = specialization->getActorType();
    const auto codeTemplate = actorType->getCodeTemplate(role);
    if (!codeTemplate)
        return;
    // usage is a bit mask. If the requested bit is clear, nothing is written, not even the framing
    // comments.
    const int usage = run().inlineSession().getUsage(*codeTemplate, actorType.get());
    if ((usage & (inPlace ? InlineSession::InPlace : InlineSession::Separate)) == 0)
        return;
    const std::string identifier = gen::specializationIdentifier(run(), *specialization);
    auto& out = sourceFile();
    out << "/* Local scope functions for " << identifier << " */" << '\n';
    CodeTemplateGenerator generator(filePtr(), specialization, session());
    codeTemplate->acceptGenerator(generator);
    out << "/* End of local scope functions for " << identifier << " */" << '\n' << '\n';
}

} // namespace sdf
} // namespace lumgen
