/*
 * Writes a program's start and stop functions into "sdf.c".
 * SingleImplementationGenerator::visitModel writes the signature and the opening brace, then
 * accepts the graph. The graph calls the subclass's visitSDFGraph, which writes the deadline setup
 * or teardown and calls walkUnits. walkUnits adds each unit's specialisation includes and accepts
 * the unit: start writes it at once, while stop queues it and writes the queue in reverse.
 * program_ and graph_ are set only during visitModel.
 */
#include <engine/gen/StandardGenerator.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/CodeTemplate.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/gen/Expressions.h>
#include <engine/sdf/gen/StartStopGenerators.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>
#include <engine/sdf/gen/session/InlineSession.h>

#include <lumutil/gen/TextStream.h>
#include <lumutil/gen/c/CInclude.h>

namespace lumgen {
namespace sdf {

using gen::session::ActorTypeSpecializationSession;
using lumgen::gen::session::CodegenSession;
using lumutil::gen::c::CInclude;

SingleImplementationGenerator::~SingleImplementationGenerator() = default;

void SingleImplementationGenerator::visitModel(const std::shared_ptr<Model>& model) {
    CodegenSession& session = run();
    auto& out = sourceFile();
    program_ = model;
    for (auto it = model->getIncludesBegin(); it != model->getIncludesEnd(); ++it)
        out.addInclude(*it);
    // The configuration header holds the default_config that the state copies in writeUnit read
    // from.
    out.addInclude(CInclude::create(
        (lumgen::gen::StandardGenerator::sdfCodeFolderName / (session.prefix() + "config.h")).generic_string()));
    graph_ = model->getSDFGraph();

    const std::string m = gen::programIdentifier(session, *model);
    out << "/* Function implementing " << m << "'s " << name() << " */" << '\n'
        << "void " << session.prefix() << name() << "_" << m << " (" << parameters() << ") {" << '\n'
        << util::indent;
    // The graph's acceptGenerator dispatches to the subclass's visitSDFGraph, inside the open
    // function body.
    graph_->acceptGenerator(*this);
    out << util::rev_indent << "}" << '\n' << '\n';
    graph_.reset();
    program_.reset();
}

void SingleImplementationGenerator::walkUnits(SDFGraph& graph) {
    // Reset per walk, so a blank line separates units but never precedes the first one.
    firstUnit_ = true;
    for (SDFGraph::Vertex vertex : graph.getGraph().vertices()) {
        const auto unit = graph.getActor(vertex);
        if (const auto specialization = gen::recordedSpecialization(run(), *unit))
            for (auto it = specialization->getIncludesBegin(); it != specialization->getIncludesEnd(); ++it)
                sourceFile().addInclude(*it);
        unit->acceptGenerator(*this);
    }
}

void SingleImplementationGenerator::visitActor(const std::shared_ptr<Actor>& actor) { writeUnit(actor); }

void SingleImplementationGenerator::writeUnit(const std::shared_ptr<Actor>& unit) {
    CodegenSession& session = run();
    auto& out = sourceFile();
    if (firstUnit_)
        firstUnit_ = false;
    else
        out << '\n';

    const auto specialization = gen::recordedSpecialization(session, *unit);
    const std::string identifier = gen::specializationIdentifier(session, *specialization);
    const std::string& p = session.prefix();
    const bool hasState = unit->getNumStateVariables() != 0;
    // Copies the unit's default state from ROM into its RAM state before its template runs. An
    // index of 2 selects config_state_<identifier>[2].
    if (copiesState() && hasState) {
        const unsigned index = gen::specializationsOf(session, *unit).getIndex(*unit);
        const std::string stateType = p + "state_" + identifier + "_t";
        out.addInclude(CInclude::create("lm/memory.h"));
        out << "lm_memcpyRomToRam(&" << gen::stateExpression(session, *unit) << ", (LM_ROM_CONST(" << stateType
            << ")*)&" << p << "default_config.config_" << gen::programIdentifier(session, *program_)
            << ".config_state_" << identifier << "[" << index << "], sizeof(" << stateType << "));" << '\n';
    }

    // name() alone chooses between the start and the stop template.
    const bool start = name() == "start";
    const auto& actorType = specialization->getActorType();
    const auto codeTemplate = actorType->getCodeTemplate(start ? ActorType::Start : ActorType::Stop);
    // A unit type without the template emits only the state copy.
    if (!codeTemplate)
        return;
    auto& bindings = session.templateBindings();
    // An in-place template is written directly with "state" bound to the unit's state. Otherwise a
    // call is written and the session records that this specialisation's start or stop function is
    // called.
    if (session.inlineSession().isInPlace(*codeTemplate, actorType.get())) {
        out << "/* " << p << name() << "_" << identifier << " */" << '\n';
        bindings.clear();
        if (hasState)
            bindings["state"] = {std::string(), gen::stateExpression(session, *unit)};
        gen::writeInPlace(this->session(), filePtr(), *codeTemplate, specialization);
    } else {
        out << p << name() << "_" << identifier << "(" << (hasState ? "&" + gen::stateExpression(session, *unit) : "")
            << ");" << '\n';
        gen::specializationsOf(session, *unit)
            .addKind(*specialization,
                     start ? ActorTypeSpecializationSession::StartKind : ActorTypeSpecializationSession::StopKind);
    }
    // Cleared on both branches so the next unit starts with no bindings.
    bindings.clear();
}

void StartImplementationGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) {
    auto& out = sourceFile();
    out.addInclude(CInclude::create("lm/timer/alarm_inst.h"));
    out.addInclude(CInclude::create("lm/timer/syncedexec.h"));
    // Written inside the start function's body, so deadline is a function-local static; its
    // address stays valid after the call and is passed to lm_syncedExec_init.
    out << "static lm_alarm_t deadline;" << '\n' << '\n';
    walkUnits(*graph);
    // Runs only after every unit's start code.
    out << '\n' << "lm_syncedExec_init(&syncedExec_handle, &lm_alarm0, mu, &deadline);" << '\n';
}

void StopImplementationGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) {
    auto& out = sourceFile();
    out.addInclude(CInclude::create("lm/timer/syncedexec.h"));
    // Teardown of the deadline comes before any unit's stop code, the reverse of start.
    out << "/* Clean up deadline */" << '\n' << "lm_syncedExec_done(&syncedExec_handle);" << '\n' << '\n';
    units_.clear();
    walkUnits(*graph);
    // The queue is moved out before writing; the units stop in reverse vertex order, so the last
    // unit started is stopped first.
    const auto units = std::move(units_);
    units_.clear();
    for (auto it = units.rbegin(); it != units.rend(); ++it)
        writeUnit(*it);
}

// Queues the unit instead of writing it, so visitSDFGraph can emit the units in reverse.
void StopImplementationGenerator::visitActor(const std::shared_ptr<Actor>& actor) { units_.push_back(actor); }

} // namespace sdf
} // namespace lumgen
