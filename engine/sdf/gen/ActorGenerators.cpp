/*
 * Emits and records the per-specialisation state arrays of one data-flow program. The prototype
 * and implementation generators write into the current file through run() and sourceFile(), and
 * take the program from an earlier visitModel. Both build their text with stateArray, so the
 * header's extern and the source's definition share one spelling. The configuration generator gets
 * its session and program at construction. It writes into that program's ConfigurationSession: the
 * specialisation's includes and, per instance, the state variables of each unit.
 */
#include <engine/gen/session/CodegenSession.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/gen/ActorGenerators.h>
#include <engine/sdf/gen/Expressions.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>
#include <engine/sdf/gen/session/ConfigurationSession.h>

#include <lumutil/gen/c/CInclude.h>

namespace lumgen {
namespace sdf {

using gen::session::ConfigurationSession;
using lumgen::gen::session::CodegenSession;

namespace {

/// "P state_S_t P state_m_instance_S[c]".
std::string stateArray(CodegenSession& session, ActorTypeSpecialization& specialization, Model& program) {
    const std::string identifier = gen::specializationIdentifier(session, specialization);
    // The array length is the number of units of this specialisation that the program's
    // specialisation session counted. For example, prefix "x_", identifier "Add", program
    // identifier "main" and count 2 give "x_state_Add_t x_state_main_instance_Add[2]".
    const unsigned count = session.getSpecializationSession(&program)->getCount(specialization);
    return session.prefix() + "state_" + identifier + "_t " + session.prefix() + "state_" +
           gen::programIdentifier(session, program) + "_instance_" + identifier + "[" + std::to_string(count) + "]";
}

} // namespace

void ActorPrototypeGenerator::visitActorTypeSpecialization(
    const std::shared_ptr<ActorTypeSpecialization>& specialization) {
    CodegenSession& session = run();
    auto& out = sourceFile();
    out.addInclude(lumutil::gen::c::CInclude::create("lm/stdtypes.h"));
    out << "/* Prototype for implementation of " << gen::specializationIdentifier(session, *specialization)
        << "'s internal state */" << '\n';
    // The comment line above is written before these checks, so it appears even when no extern
    // follows. That happens when visitModel set no program, when the type has no state, or when
    // this program has no units of it.
    if (!program_ || !gen::hasState(*specialization) ||
        session.getSpecializationSession(program_.get())->getCount(*specialization) == 0)
        return;
    // Includes are added only on the path that actually emits the declaration.
    for (auto it = specialization->getIncludesBegin(); it != specialization->getIncludesEnd(); ++it)
        out.addInclude(*it);
    out << "extern " << stateArray(session, *specialization, *program_) << ";" << '\n';
}

void ActorImplementationGenerator::visitActorTypeSpecialization(
    const std::shared_ptr<ActorTypeSpecialization>& specialization) {
    CodegenSession& session = run();
    auto& out = sourceFile();
    const std::string identifier = gen::specializationIdentifier(session, *specialization);
    out << "/* Implementation of " << identifier << "'s internal state */" << '\n';
    // The definition depends only on a program being set and the type having state. Otherwise the
    // note saying there are no state variables is written instead.
    if (program_ && gen::hasState(*specialization)) {
        out << stateArray(session, *specialization, *program_) << ";" << '\n';
        return;
    }
    out << '\n' << "/* " << identifier << " does not have any state variables */" << '\n';
}

ActorConfigurationGenerator::ActorConfigurationGenerator(std::shared_ptr<CodegenSession> session,
                                                         std::shared_ptr<Model> program)
    : session_(std::move(session)), program_(std::move(program)) {}

ActorConfigurationGenerator::~ActorConfigurationGenerator() = default;

void ActorConfigurationGenerator::visitActorTypeSpecialization(
    const std::shared_ptr<ActorTypeSpecialization>& specialization) {
    // The specialisation session for program_ is dereferenced, so the codegen session must hold
    // one for this program.
    const auto& specializations = *session_->getSpecializationSession(program_.get());
    ConfigurationSession& configuration = specializations.configuration();
    for (auto it = specialization->getIncludesBegin(); it != specialization->getIncludesEnd(); ++it)
        configuration.includes().add(*it);

    ConfigurationSession::ConfigurationSet set("state_" + gen::specializationIdentifier(*session_, *specialization));
    const auto& units = specializations.getUnits(*specialization);
    // Each unit's state variables go into the instance slot given by its index from the same
    // specialisation session that supplies the array length.
    for (const auto& unit : units)
        for (auto it = unit->getStateVariablesBegin(); it != unit->getStateVariablesEnd(); ++it)
            set.instance(specializations.getIndex(*unit)).add(it->second);
    // A set with no variables is dropped, for example a stateless type or one with no units.
    if (!set.empty())
        configuration.addConfigurationSet(set);
}

void ActorConfigurationGenerator::visitActor(const std::shared_ptr<Actor>&) {}
void ActorConfigurationGenerator::visitModel(const std::shared_ptr<Model>&) {}
void ActorConfigurationGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>&) {}
void ActorConfigurationGenerator::visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>&) {}

} // namespace sdf
} // namespace lumgen
