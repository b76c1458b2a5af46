/*
 * Writes the per-program loop code: the prototypes of a program's start, step and stop functions,
 * and the step function's body. The body first declares loop variables through a pre-walk of the
 * schedule that mirrors the emitting walk, then resets the synced-execution deadline. It then
 * walks the schedule tree, emitting nested for loops and each scheduled unit's code, visits the
 * graph only to gather specialisation includes, and waits for the deadline. Each unit becomes a
 * global-variable read, a conditional or plain global write, or a step call or in-place step
 * template. The members graph_, node_, depth_ and counters_ carry the walk's position between
 * visits.
 */
#include <engine/gen/CTypes.h>
#include <engine/gen/StandardGenerator.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/gen/session/StateSession.h>
#include <engine/model/GlobalVariablePort.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/CodeTemplate.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/SDFScheduleNode.h>
#include <engine/sdf/gen/Expressions.h>
#include <engine/sdf/gen/LoopGenerators.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>
#include <engine/sdf/gen/session/InlineSession.h>
#include <engine/sdf/gen/session/PortMappingSession.h>

#include <lumutil/XmlString.h>
#include <lumutil/gen/TextStream.h>
#include <lumutil/gen/c/CInclude.h>

#include <functional>
#include <set>

namespace lumgen {
namespace sdf {

using gen::session::ActorTypeSpecializationSession;
using lumgen::gen::session::CodegenSession;
using lumutil::gen::c::CInclude;

namespace {

// The session service level at which the debug enter/leave state calls below are emitted.
const int debugging = 2;

// For example depth 2 and position 3 give "i_2_3".
std::string loopVariable(int depth, int position) {
    return "i_" + std::to_string(depth) + "_" + std::to_string(position);
}

/// Binds "visible:" and each connector's name to "1" when the unit shows the connector, else "0":
/// templates that work on the row of ports a unit shows count them (${shown:...}).
template <class Iterator>
void bindVisibility(CodegenSession::TemplateBindings& bindings, Iterator begin, Iterator end) {
    // Each binding has an empty type and the value "1" or "0", e.g. "visible:in1" -> ("", "1") for
    // a shown connector.
    for (auto it = begin; it != end; ++it)
        bindings["visible:" + it->first] = {
            std::string(), it->second->getProperty(lumgen::model::Variable::visibleProperty).toBool() ? "1" : "0"};
}

/// An input of a global-variable writer: the port of its first edge, else its value's text.
std::string writerInput(CodegenSession& session, const Connector& input) {
    // Only the first edge's port is used; a connected input whose edge has no mapped port falls
    // back to its value's text.
    if (input.getNumConnectedEdges() != 0)
        if (const auto port = session.portMapping().getPort(*input.getConnectedEdgesBegin()))
            return gen::portExpression(session, *port);
    return gen::valueText(session, input);
}

} // namespace

// ---- prototypes ----

void LoopPrototypeGenerator::visitModel(const std::shared_ptr<Model>& model) {
    CodegenSession& session = run();
    const std::string m = gen::programIdentifier(session, *model);
    const std::string& p = session.prefix();
    auto& out = sourceFile();
    // The start prototype takes an lm_alarm_tick_t, so the alarm header must be included wherever
    // these prototypes are.
    out.addInclude(CInclude::create("lm/timer/alarm.h"));
    out << "/* Function implementing " << m << "'s start */" << '\n'
        << "void " << p << "start_" << m << " (lm_alarm_tick_t mu);" << '\n'
        << '\n'
        << "/* Function implementing " << m << "'s synchronous semantic */" << '\n'
        << "void " << p << "step_" << m << " (void);" << '\n'
        << '\n'
        << "/* Function implementing " << m << "'s stop */" << '\n'
        << "void " << p << "stop_" << m << " (void);" << '\n'
        << '\n';
}

// ---- the step function ----

std::vector<std::string> LoopImplementationGenerator::loopVariables(const SDFScheduleNode& root) {
    // The same walk as visitSDFScheduleNode, naming the loops it opens.
    std::vector<std::string> names;
    // One counter per open loop level. Loops are numbered by position among the loops of their
    // enclosing loop, e.g. a root of count 4 holding two child loops gives i_1_1, i_2_1, i_2_2.
    std::vector<int> counters{0};
    int depth = 0;
    std::function<void(const SDFScheduleNode&)> walk = [&](const SDFScheduleNode& node) {
        // Any count other than 1 opens a loop, so a count of 0 gives a loop whose body never runs.
        const bool loop = node.getCount() != 1;
        if (loop) {
            ++depth;
            names.push_back(loopVariable(depth, ++counters.back()));
        }
        // Actor nodes are leaves: their children are not walked here or in visitSDFScheduleNode.
        if (!node.isActorNode()) {
            if (loop)
                counters.push_back(0);
            for (const auto& child : node.getChildren())
                walk(*child);
            if (loop)
                counters.pop_back();
        }
        if (loop)
            --depth;
    };
    walk(root);
    return names;
}

void LoopImplementationGenerator::visitModel(const std::shared_ptr<Model>& model) {
    CodegenSession& session = run();
    auto& out = sourceFile();
    const std::string m = gen::programIdentifier(session, *model);
    out.addInclude(CInclude::create("lm/timer/syncedexec.h"));
    out.addInclude(CInclude::create(
        (lumgen::gen::StandardGenerator::sdfCodeFolderName / (session.prefix() + "global.h")).generic_string()));
    for (auto it = model->getIncludesBegin(); it != model->getIncludesEnd(); ++it)
        out.addInclude(*it);
    graph_ = model->getSDFGraph();

    out << "/* Function implementing " << m << "'s synchronous semantic */" << '\n'
        << "void " << session.prefix() << "step_" << m << " (void) {" << '\n'
        << util::indent;
    // The names declared here must match those visitSDFScheduleNode emits, so a change to one
    // walk's numbering must be made in the other.
    if (model->getSchedule()) {
        const auto variables = loopVariables(*model->getSchedule());
        if (!variables.empty()) {
            out << "/* Loop variables */" << '\n';
            for (const std::string& variable : variables)
                out << "unsigned int " << variable << ";" << '\n';
            out << '\n';
        }
    }
    // The deadline is reset before any unit code and awaited after it, so the whole step runs
    // inside one deadline.
    out << "/* Start deadline */" << '\n' << "lm_syncedExec_reset(&syncedExec_handle);" << '\n' << '\n';

    // An empty program still gets a debug state marker at the debugging level; a non-empty one
    // must have a schedule, which is dereferenced without a check.
    if (model->isEmpty()) {
        if (session.serviceLevel() == debugging) {
            out.addInclude(CInclude::create("lm/remote/debug.h"));
            out << "lm_debug_enterState(1);" << '\n' << "lm_debug_leaveState(/*1*/);" << '\n';
        }
    } else {
        // The schedule writes all the body text; the graph visit that follows writes none and only
        // adds the includes of the specialisations used.
        model->getSchedule()->acceptGenerator(*this);
        graph_->acceptGenerator(*this);
    }

    out << '\n'
        << "/* Wait for deadline */" << '\n'
        << "lm_syncedExec_sync(&syncedExec_handle, syncedExec_callback);" << '\n'
        << util::rev_indent << "}" << '\n'
        << '\n';
    graph_.reset();
}

void LoopImplementationGenerator::visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) {
    auto& out = sourceFile();
    const std::uint32_t count = node->getCount();
    const bool loop = count != 1;
    // The loop is numbered exactly as in loopVariables, so it reuses a variable declared at the
    // top of the function.
    if (loop) {
        ++depth_;
        const std::string variable = loopVariable(depth_, ++counters_.back());
        out << "for (" << variable << "=0; " << variable << "<" << count << "; ++" << variable << ") {" << '\n'
            << util::indent;
    }
    if (node->isActorNode()) {
        // node_ is set only while the unit is visited, letting visitActor find the schedule node's
        // debug state number.
        node_ = node;
        node->getActor()->acceptGenerator(*this);
        node_.reset();
    } else {
        if (loop)
            counters_.push_back(0);
        for (const auto& child : node->getChildren())
            child->acceptGenerator(*this);
        if (loop)
            counters_.pop_back();
    }
    if (loop) {
        out << util::rev_indent << "}" << '\n';
        --depth_;
    }
}

void LoopImplementationGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) {
    // Vertices whose unit has no specialisation add no includes.
    for (SDFGraph::Vertex vertex : graph->getGraph().vertices())
        if (const auto& specialization = gen::recordedSpecialization(run(), *graph->getActor(vertex)))
            for (auto it = specialization->getIncludesBegin(); it != specialization->getIncludesEnd(); ++it)
                sourceFile().addInclude(*it);
}

void LoopImplementationGenerator::visitActor(const std::shared_ptr<Actor>& actor) {
    CodegenSession& session = run();
    auto& out = sourceFile();
    // Debug markers need the debugging level, the session's debug switch and a current schedule
    // node; units visited outside a schedule node get none.
    const bool debug = session.serviceLevel() == debugging && session.debug() && node_;
    std::string state;
    if (debug) {
        out.addInclude(CInclude::create("lm/remote/debug.h"));
        // The marker number is the schedule node's number in the state session of its parent
        // program.
        const auto number =
            session.subprogramSession().getStateSession(node_->getParentProgram())->getNumber(node_.get());
        state = std::to_string(number);
        out << "lm_debug_enterState(" << state << ");" << '\n';
    }

    // Reader and writer units are handled first and never produce a step call or template.
    if (gen::isGlobalVariableReader(*actor))
        writeReader(*actor);
    else if (gen::isGlobalVariableWriter(*actor))
        writeWriter(*actor);
    else
        writeUnit(actor);

    if (debug)
        out << "lm_debug_leaveState(/*" << state << "*/);" << '\n' << '\n';
}

void LoopImplementationGenerator::writeReader(const Actor& unit) {
    CodegenSession& session = run();
    // A reader without outputs, without a port mapped to its first output, or without a known
    // global variable writes nothing, e.g. otherwise "P port = P global;".
    if (unit.getOutConnectorsBegin() == unit.getOutConnectorsEnd())
        return;
    const auto& output = *unit.getOutConnectorsBegin()->second;
    const auto port = session.portMapping().findPort(output);
    if (!port)
        return;
    const auto global = gen::globalVariableOf(session, unit);
    if (!global)
        return;
    sourceFile() << gen::portExpression(session, *port) << " = " << session.prefix()
                 << global->getIdentifier(session.serializationIds()) << ";" << '\n';
}

void LoopImplementationGenerator::writeWriter(const Actor& unit) {
    CodegenSession& session = run();
    // The first input carries the value; a second input, if present, is the condition, and any
    // further inputs are ignored.
    auto input = unit.getInConnectorsBegin();
    if (input == unit.getInConnectorsEnd())
        return;
    const auto global = gen::globalVariableOf(session, unit);
    if (!global)
        return;
    const std::string value = writerInput(session, *input->second);
    const std::string assignment =
        session.prefix() + global->getIdentifier(session.serializationIds()) + " = " + value + ";";
    auto& out = sourceFile();
    if (++input == unit.getInConnectorsEnd()) {
        // A writer without condition always writes.
        out << assignment << '\n';
        return;
    }
    // With a condition input this gives "if (C) { P global = V; }".
    out << "if (" << writerInput(session, *input->second) << ") {" << '\n'
        << util::indent << assignment << '\n'
        << util::rev_indent << "}" << '\n';
}

void LoopImplementationGenerator::writeUnit(const std::shared_ptr<Actor>& unit) {
    CodegenSession& session = run();
    auto& out = sourceFile();
    const auto specialization = gen::recordedSpecialization(session, *unit);
    const std::string identifier = gen::specializationIdentifier(session, *specialization);
    // The braces give each unit its own scope, so dummies declared here do not clash between
    // units.
    out << "{" << '\n' << util::indent;

    // One dummy per C type for the outputs that lead nowhere.
    std::set<std::string> dummies;
    for (auto it = unit->getOutConnectorsBegin(); it != unit->getOutConnectorsEnd(); ++it) {
        const Connector& output = *it->second;
        // Only typed outputs with no edge and no own port need a dummy; the rest have a port to
        // write.
        if (output.getNumConnectedEdges() != 0 || session.portMapping().findPort(output) || !output.getType())
            continue;
        const std::string type = lumgen::gen::cTypeName(session, *output.getType(), out);
        // Dummies are keyed by name, so two unconnected outputs of the same C type share one
        // variable.
        if (dummies.insert(gen::dummyName(session, *output.getType())).second)
            out << type << " " << gen::dummyName(session, *output.getType()) << ";" << '\n';
    }

    auto& bindings = session.templateBindings();
    // Bindings are cleared before and after each unit so that no name bound for one unit leaks
    // into another's template.
    bindings.clear();
    const auto& actorType = specialization->getActorType();
    // A unit type without a step template gets no step code, only its dummies.
    if (const auto codeTemplate = actorType->getCodeTemplate(ActorType::Step)) {
        const bool hasState = unit->getNumStateVariables() != 0;
        if (session.inlineSession().isInPlace(*codeTemplate, actorType.get())) {
            // In place, state and outputs are bound as plain lvalue expressions, whereas the call
            // below passes their addresses.
            if (hasState)
                bindings["state"] = {std::string(), gen::stateExpression(session, *unit)};
            for (auto it = unit->getOutConnectorsBegin(); it != unit->getOutConnectorsEnd(); ++it)
                bindings[it->first] = {lumgen::gen::cTypeName(session, *it->second->getType(), out),
                                       gen::outputExpression(session, *it->second)};
            for (auto it = unit->getInConnectorsBegin(); it != unit->getInConnectorsEnd(); ++it)
                bindings[it->first] = {lumgen::gen::cTypeName(session, *it->second->getType(), out),
                                       gen::inputExpression(session, *it->second)};
            // Visibility bindings are added after the connector bindings and are keyed "visible:"
            // plus the name, so they do not overwrite them.
            bindVisibility(bindings, unit->getInConnectorsBegin(), unit->getInConnectorsEnd());
            bindVisibility(bindings, unit->getOutConnectorsBegin(), unit->getOutConnectorsEnd());
            out << "/* Implementation of " << session.prefix() << "step_" << identifier << " BEGIN */" << '\n';
            gen::writeInPlace(this->session(), filePtr(), *codeTemplate, specialization);
            out << "/* Implementation of " << session.prefix() << "step_" << identifier << " END */" << '\n' << '\n';
        } else {
            std::string arguments;
            const auto add = [&arguments](const std::string& argument) {
                arguments += (arguments.empty() ? "" : ", ") + argument;
            };
            if (hasState)
                add("&" + gen::stateExpression(session, *unit));
            for (auto it = unit->getOutConnectorsBegin(); it != unit->getOutConnectorsEnd(); ++it)
                add("&" + gen::outputExpression(session, *it->second));
            for (auto it = unit->getInConnectorsBegin(); it != unit->getInConnectorsEnd(); ++it)
                add(gen::inputExpression(session, *it->second));
            out << session.prefix() << "step_" << identifier << "(" << arguments << ");" << '\n';
            // Recording the step kind tells the unit-type source generator that step_S is called
            // and must be written as a function.
            gen::specializationsOf(session, *unit).addKind(*specialization, ActorTypeSpecializationSession::StepKind);
        }
    }
    bindings.clear();
    // The dummies are used, so that an output that code only writes leaves no warning.
    for (const std::string& dummy : dummies)
        out << "(void)" << dummy << ";" << '\n';
    out << util::rev_indent << "}" << '\n';
}

} // namespace sdf
} // namespace lumgen
