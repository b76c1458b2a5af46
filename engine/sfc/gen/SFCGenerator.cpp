/*
 * Turns a sequence chart into C. SFCGenerator creates the header and source files, then runs
 * SFCPrototypeGenerator over the chart for the declarations and SFCImplementationGenerator for the
 * definitions. Both generators walk the root sequence and descend into branches through
 * visitBranches. The free functions callbackReference, callbackSignature and callbackPointer build
 * the three spellings of a callback name that both generators share. In the implementation, a
 * step's step callback is written by whichever visit first knows its exits: the step itself, a
 * transition that follows it, or the first transition of a following alternative branching.
 * written_ records the steps whose step callback exists so a second one is refused, and a
 * util::Exception for an unsupported structure makes SFCGenerator discard both files.
 */
#include <engine/sfc/gen/SFCGenerator.h>

#include <engine/expr/Exceptions.h>
#include <engine/expr/gen/CGenerator.h>
#include <engine/expr/model/ConditionGrammar.h>
#include <engine/expr/model/ExpressionParser.h>
#include <engine/gen/StandardGenerator.h>
#include <engine/gen/session/CMakeSession.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/InterfaceSession.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/gen/session/StateSession.h>
#include <engine/model/Quoted.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/gen/Expressions.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCItem.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/gen/TextStream.h>
#include <lumutil/gen/c/CInclude.h>

#include <cstdint>

namespace lumgen {
namespace sfc {
namespace gen {

using lumgen::gen::session::CodegenSession;
using lumutil::Log;
using lumutil::gen::c::CInclude;

namespace {

// The C type name of a start or step callback; the generated dispatcher casts each callback's
// result back to it.
const char* const callbackType = "lm_sfc_itemCallback_t";
// Indexed by CallbackKind, whose values 0, 1 and 2 follow the order here: StepCallback picks
// "step".
const char* const kindNames[] = {"start", "step", "stop"};
// Shared by every place that refuses a parallel branching, so the message reads the same wherever
// the walk meets one.
const char* const parallelRefused = "Code generation for SFCParallel items is currently not supported";

// Empty both for an empty pointer and for an item of another type, so each test below also works
// as a null check.
template <class Item>
std::shared_ptr<Item> as(const SFCItem::Ptr& item) {
    return std::dynamic_pointer_cast<Item>(item);
}

std::string nameOf(const SFCSimple& step) { return step.getName().toStdString(); }

/// The item that runs after the item when the chart runs on from it: its next item, else the next
/// item of the branching around it, outwards; empty at the end of the root sequence.
SFCItem::Ptr runsOnTo(const SFCItem& item) {
    // Example: the last step of a branch has no next item, so the walk moves to the branching that
    // holds the branch and returns the branching's next item; the loop ends at an item with no
    // parent.
    for (const SFCItem* from = &item; from; from = from->getParent())
        if (SFCItem::Ptr next = from->getNext())
            return next;
    return nullptr;
}

/// The time slice's text in a comment: microseconds below a millisecond, else whole milliseconds
/// below a second, else whole seconds.
std::string deadlineText(std::uint64_t microseconds) {
    // Division truncates: 999 gives "999us", 1500 gives "1ms", 2500000 gives "2s".
    if (microseconds < 1000)
        return std::to_string(microseconds) + "us";
    if (microseconds < 1000000)
        return std::to_string(microseconds / 1000) + "ms";
    return std::to_string(microseconds / 1000000) + "s";
}

/// The step's number in the state session of the program that holds it.
std::uint32_t stateNumber(CodegenSession& session, const SFCSimple& step) {
    // Used only at the debugging service level, for the numbers passed to lm_debug_enterState and
    // written beside lm_debug_leaveState.
    return session.subprogramSession()
        .getStateSession(step.getSFCParentProgram())
        ->getNumber(static_cast<const SFCItem*>(&step));
}

/// The step whose program's output interfaces a transition's condition sees: the item before it,
/// passing over alternative branchings.
std::shared_ptr<SFCSimple> scopeStepOf(const SFCTransition& transition) {
    // A transition that begins a branch has the alternative branching as its previous item, so the
    // loop steps back past it to the item before the branching.
    SFCItem::Ptr previous = transition.getPrev();
    while (as<SFCAlternative>(previous))
        previous = previous->getPrev();
    return as<SFCSimple>(previous);
}

/// Why the condition does not make a tree, when a name is the reason (unknown or of the wrong type);
/// empty for a text that does not parse.
std::string unresolvedReason(const SFCTransition& transition, CodegenSession& session) {
    std::string text = transition.getExprStr().toStdString();
    // Drops trailing blanks and tabs before parsing; an all-blank text gives npos + 1, which is 0,
    // and so empties the string.
    text.erase(text.find_last_not_of(" \t") + 1);
    expr::model::ParseNode root;
    // A text that does not parse has no name to blame, so the caller's message gets no reason.
    if (!expr::model::parseConditionTree(text, root))
        return std::string();
    // Without a step before the transition, or when that step runs no program, names are resolved
    // against the global interfaces and an empty local session.
    lumgen::gen::session::InterfaceSession local;
    if (const auto step = scopeStepOf(transition))
        if (const auto program = step->getSDFModel())
            local = session.getInterfaceSession(program.get());
    // The expression is built here only to catch the error it raises; a build that succeeds leaves
    // the reason empty.
    try {
        expr::model::ExpressionParser::singleton().buildBooleanExpression(root, session.globalInterfaceSession(),
                                                                         local);
    } catch (const expr::Exception& error) {
        return error.what();
    }
    return std::string();
}

util::Exception notAfterStep(const std::string& place) {
    return util::Exception("Code generation for an SFCAlternative that does not follow a step is not supported (" +
                           place + ")!");
}

/// The step before the alternative branching, whose step callback tests the branches' conditions;
/// throws for what the generator cannot express before an alternative (the place names where the
/// walk came from).
std::shared_ptr<SFCSimple> stepBefore(const SFCAlternative& alternative, const std::string& place) {
    // The checks run from the specific messages to the general one, so the place is named only
    // when the item before is neither an alternative nor a parallel branching.
    const auto before = alternative.getPrev();
    if (as<SFCAlternative>(before))
        throw util::Exception("Two alternative branches in succession are not yet supported!");
    if (as<SFCParallel>(before))
        throw util::Exception("Parallel branches after alternative branches are not yet supported!");
    const auto step = as<SFCSimple>(before);
    if (!step)
        throw notAfterStep(place);
    return step;
}

} // namespace

// ---- the three texts of a callback ----

std::string callbackReference(const std::shared_ptr<SFCItem>& item, CallbackKind kind, CodegenSession& session) {
    // An empty item logs a warning and yields the empty text, which callers write as it is.
    if (!item) {
        Log::singleton() << Log::Warning
                         << "Unable to generate item callback reference, because the given item is invalid!" << '\n';
        return std::string();
    }
    // Example: StopCallback picks kindNames[2], giving the session prefix, then "stop_", then the
    // item's identifier from the serialization ids.
    return session.prefix() + kindNames[kind] + "_" + item->getIdentifier(session.serializationIds());
}

std::string callbackSignature(const std::shared_ptr<SFCItem>& item, CallbackKind kind, CodegenSession& session) {
    if (!item) {
        Log::singleton() << Log::Warning
                         << "Unable to generate item callback signature, because the given item is invalid!" << '\n';
        return std::string();
    }
    // Only the stop callback returns void; start and step callbacks return the callback to run
    // next, as the dispatcher expects.
    return std::string(kind == StopCallback ? "void" : callbackType) + " " + callbackReference(item, kind, session) +
           " (void)";
}

std::string callbackPointer(const std::shared_ptr<SFCItem>& item, CallbackKind kind, CodegenSession& session) {
    if (!item) {
        Log::singleton() << Log::Warning
                         << "Unable to generate item callback pointer, because the given item is invalid! "
                         << "The generated program may terminate unexpectedly." << '\n';
        // A 0 returned by a callback ends the chart for the dispatcher, hence the warning about
        // unexpected termination.
        return "0";
    }
    // The address is cast to the callback type, so the start and step callbacks of any item fit
    // one return type.
    return std::string("(") + callbackType + ")&" + callbackReference(item, kind, session);
}

// ---- the files ----

SFCGenerator::SFCGenerator(const std::filesystem::path& root,
                           std::shared_ptr<lumgen::gen::session::CMakeSession> cmake,
                           std::shared_ptr<CodegenSession> session)
    : lumutil::gen::PathGenerator(root), cmake_(std::move(cmake)), session_(std::move(session)) {}

SFCGenerator::~SFCGenerator() = default;

void SFCGenerator::visitModel(const std::shared_ptr<Model>& model) {
    using lumutil::gen::c::CHeaderFile;
    using lumutil::gen::c::CSourceFile;
    // Both files go into the chart's code folder below the root given to the constructor, and
    // their names carry the session prefix.
    const auto& folder = lumgen::gen::StandardGenerator::sfcCodeFolderName;
    const std::string& p = session_->prefix();
    const auto header = CHeaderFile::create(path(), folder, p + "sfc.h");
    const auto source = CSourceFile::create(path(), folder, p + "sfc.c");
    try {
        // The files are registered before anything is written, so the catch below has to discard
        // them if generation fails.
        cmake_->addHeader(std::string(), header);
        cmake_->addSource(std::string(), source);
        // The header is filled first; the chart then includes it before the source is generated,
        // and the source includes it as well.
        SFCPrototypeGenerator prototype(header, session_);
        model->acceptGenerator(prototype);
        model->addInclude(CInclude::create(header));
        SFCImplementationGenerator implementation(source, session_);
        model->acceptGenerator(implementation);
        source->addInclude(CInclude::create("lm/stdtypes.h"));
        source->addInclude(CInclude::create(header));
    } catch (...) {
        header->discard();
        source->discard();
        throw;
    }
}

void SFCGenerator::visitSimple(const std::shared_ptr<SFCSimple>&) {}
void SFCGenerator::visitTransition(const std::shared_ptr<SFCTransition>&) {}
void SFCGenerator::visitJump(const std::shared_ptr<SFCJump>&) {}
void SFCGenerator::visitParallel(const std::shared_ptr<SFCParallel>&) {}
void SFCGenerator::visitAlternative(const std::shared_ptr<SFCAlternative>&) {}

// ---- the header ----

SFCPrototypeGenerator::SFCPrototypeGenerator(std::shared_ptr<lumutil::gen::c::CHeaderFile> file,
                                             std::shared_ptr<CodegenSession> session)
    : CHeaderFileGenerator(std::move(file)), session_(std::move(session)) {}

SFCPrototypeGenerator::~SFCPrototypeGenerator() = default;

void SFCPrototypeGenerator::visitModel(const std::shared_ptr<Model>& model) {
    auto& out = sourceFile();
    out.addInclude(CInclude::create("lm/codegen.h"));
    // The dispatcher is declared ahead of the item callbacks, matching its definition in the
    // source.
    out << "/* Forward declarations */" << '\n'
        << callbackType << " " << session_->prefix() << "sfc_step (" << callbackType << " current);" << '\n'
        << '\n';
    // Only root items are visited here; items inside branchings are reached through visitParallel
    // and visitAlternative, which hand their branches to visitBranches.
    for (auto item = model->getRootItem(); item; item = item->getNext())
        item->acceptGenerator(*this);
}

void SFCPrototypeGenerator::visitSimple(const std::shared_ptr<SFCSimple>& simple) {
    CodegenSession& session = *session_;
    auto& out = sourceFile();
    // Every step gets a start and a step callback, even without a program, matching visitSimple in
    // the source, which defines both for every step.
    out << callbackSignature(simple, StartCallback, session) << ";" << '\n'
        << callbackSignature(simple, StepCallback, session) << ";" << '\n';
    // A stop callback exists only for a step with a program, matching the definition in the
    // source.
    if (simple->getSDFModel())
        out << callbackSignature(simple, StopCallback, session) << ";" << '\n';
    out << '\n';
}

// Transitions become conditions inside step callbacks and need no declaration.
void SFCPrototypeGenerator::visitTransition(const std::shared_ptr<SFCTransition>&) {}

void SFCPrototypeGenerator::visitJump(const std::shared_ptr<SFCJump>& jump) {
    sourceFile() << callbackSignature(jump, StartCallback, *session_) << ";" << '\n';
}

// A parallel branching is declared like an alternative one; the implementation generator refuses
// it.
void SFCPrototypeGenerator::visitParallel(const std::shared_ptr<SFCParallel>& parallel) { visitBranches(*parallel); }

void SFCPrototypeGenerator::visitAlternative(const std::shared_ptr<SFCAlternative>& alternative) {
    visitBranches(*alternative);
}

void SFCPrototypeGenerator::visitBranches(SFCComplex& branching) {
    // Each branch is walked from its start item along getNext, so nested branchings recurse
    // through the visits.
    for (auto it = branching.getStartItemsBegin(); it != branching.getStartItemsEnd(); ++it)
        for (auto item = *it; item; item = item->getNext())
            item->acceptGenerator(*this);
}

// ---- the source ----

SFCImplementationGenerator::SFCImplementationGenerator(std::shared_ptr<lumutil::gen::c::CSourceFile> file,
                                                       std::shared_ptr<CodegenSession> session)
    : CSourceFileGenerator(std::move(file)), session_(std::move(session)) {}

SFCImplementationGenerator::~SFCImplementationGenerator() = default;

void SFCImplementationGenerator::visitModel(const std::shared_ptr<Model>& model) {
    CodegenSession& session = *session_;
    auto& out = sourceFile();
    // Without an initial state nothing is written, not even the includes below.
    const auto initial = model->getInitialState();
    if (!initial) {
        Log::singleton() << Log::Error << "Unable to determine initial SFC state!" << '\n';
        return;
    }
    // Points chart_ at the model for the whole walk and resets it when the visit ends, on a throw
    // too.
    struct Holding {
        Holding(std::shared_ptr<Model>& held, const std::shared_ptr<Model>& chart) : held_(held) { held_ = chart; }
        ~Holding() { held_.reset(); }
        std::shared_ptr<Model>& held_;
    } holding(chart_, model);
    // Cleared for each chart, so the duplicate check in writeStepCallback compares only steps of
    // this chart.
    written_.clear();

    // The global header of the data-flow code is always included here; each program's own header
    // is added per step in visitSimple.
    out.addInclude(CInclude::create(
        (lumgen::gen::StandardGenerator::sdfCodeFolderName / (session.prefix() + "global.h")).generic_string()));
    // In the generated dispatcher, a null current means the chart has not started, so the initial
    // step's start callback runs; the result of each call is the callback for the next call.
    out << "/* Execute one step of the SFC */" << '\n'
        << callbackType << " " << session.prefix() << "sfc_step (" << callbackType << " current) {" << '\n'
        << util::indent << "/* When the program starts, set the next" << '\n'
        << " * function to call to the init state." << '\n'
        << " */" << '\n'
        << "if (!current) {" << '\n'
        << util::indent << "current = " << callbackPointer(initial, StartCallback, session) << ";" << '\n'
        << util::rev_indent << "}" << '\n'
        << '\n'
        << "return (" << callbackType << ")current();" << '\n'
        << util::rev_indent << "}" << '\n'
        << '\n';
    // Items are visited after the dispatcher is written, in root order, descending into branches
    // as the prototype generator does.
    for (auto item = model->getRootItem(); item; item = item->getNext())
        item->acceptGenerator(*this);
}

void SFCImplementationGenerator::visitSimple(const std::shared_ptr<SFCSimple>& simple) {
    CodegenSession& session = *session_;
    auto& out = sourceFile();
    const std::string& p = session.prefix();
    const auto program = simple->getSDFModel();
    // Debugging holds at service level 2 only; it adds the lm_debug calls and needs
    // lm/remote/debug.h.
    const bool debugging = session.serviceLevel() == 2;

    out << callbackSignature(simple, StartCallback, session) << " {" << '\n' << util::indent;
    if (program && debugging) {
        out.addInclude(CInclude::create("lm/remote/debug.h"));
        out << "lm_debug_enterState(" << stateNumber(session, *simple) << ");" << '\n' << '\n';
    }
    if (program) {
        const util::XTime& slice = simple->getTimeSlice();
        // The slice is converted to microseconds: 2 s and 500000 ns give 500 + 2000000 = 2000500,
        // passed on as it is and shown as "2s" in the comment.
        const std::uint64_t microseconds = slice.getNanoseconds() / 1000 + slice.getSeconds() * 1000000;
        out << "/* Call the SDF's initialization procedure (deadline " << deadlineText(microseconds) << ") */" << '\n'
            << p << "start_" << sdf::gen::programIdentifier(session, *program) << "(" << microseconds << ");" << '\n'
            << '\n';
    } else {
        out << "/* No subprogram assigned */" << '\n' << '\n';
    }
    // The start callback runs the first cycle at once by calling the step callback and returning
    // its result, so entering a step costs no extra dispatcher call.
    out << "/* Directly call the step() function */" << '\n'
        << "return " << callbackReference(simple, StepCallback, session) << "();" << '\n'
        << util::rev_indent << "}" << '\n'
        << '\n';

    if (program) {
        const std::string m = sdf::gen::programIdentifier(session, *program);
        // The stop callback is called by the step callback before it hands over to the next item.
        out << callbackSignature(simple, StopCallback, session) << " {" << '\n'
            << util::indent << "/* Call the SDF's finalization procedure */" << '\n'
            << p << "stop_" << m << "();" << '\n';
        if (debugging)
            out << '\n' << "lm_debug_leaveState(/*" << stateNumber(session, *simple) << "*/);" << '\n';
        out << util::rev_indent << "}" << '\n' << '\n';
        // Each step with a program adds that program's sdf.h, in the program's folder below the
        // data-flow code folder.
        out.addInclude(CInclude::create(
            (lumgen::gen::StandardGenerator::sdfCodeFolderName / m / (p + "sdf.h")).generic_string()));
    }

    // A transition or an alternative branching that follows the step writes its step callback;
    // otherwise the step ends where the chart runs on from it.
    const auto next = simple->getNext();
    // Those items write this step's callback from their own visits; writing it here as well would
    // trip the duplicate check.
    if (as<SFCTransition>(next) || as<SFCAlternative>(next))
        return;
    // Here the next item is a step, a jump or nothing; runsOnTo returns that next item itself, or
    // when there is none, the item after the enclosing branching.
    const auto after = runsOnTo(*simple);
    if (as<SFCParallel>(after))
        throw util::Exception(parallelRefused);
    if (const auto alternative = as<SFCAlternative>(after)) {
        // Only at the end of a branch: the alternative follows the branching, not this step.
        stepBefore(*alternative, "after SFC item " + quoted(nameOf(*simple)));
        // stepBefore only contributes its more specific messages; whatever step it finds, this
        // step cannot test the alternative's conditions, so the general refusal follows.
        throw notAfterStep("after SFC item " + quoted(nameOf(*simple)));
    }
    if (const auto transition = as<SFCTransition>(after)) {
        const std::string place = "transition after SFC item " + quoted(nameOf(*simple));
        // One exit: the transition's condition, leading to whatever runs on from the transition.
        writeStepCallback(simple, {{transition, place, successorOfTransition(transition, simple)}}, nullptr);
        return;
    }
    // No exits: after one cycle the step stops and returns the start of after, or 0 at the end of
    // the root sequence.
    writeStepCallback(simple, {}, after);
}

void SFCImplementationGenerator::visitTransition(const std::shared_ptr<SFCTransition>& transition) {
    const auto previous = transition->getPrev();
    if (!previous) {
        Log::singleton() << Log::Warning
                         << "Code generation: a transition before the first step of the chart is never evaluated "
                            "and is left out."
                         << '\n';
        return;
    }
    if (as<SFCJump>(previous))
        return; // behind a jump nothing runs on to the transition
    if (as<SFCParallel>(previous))
        throw util::Exception(parallelRefused);
    // The second of two transitions reports the step before the first one, or "(unknown)" when
    // scopeStepOf finds no step.
    if (const auto before = as<SFCTransition>(previous)) {
        const auto step = scopeStepOf(*before);
        throw util::Exception(
            "Two transitions in succession are not supported by the code generation (after SFC item " +
            quoted(step ? nameOf(*step) : std::string("(unknown)")) + ")!");
    }

    if (const auto alternative = as<SFCAlternative>(previous)) {
        // The alternative's first transition writes the step callback with all its conditions.
        if (alternative->getStartItem(0) != transition)
            return;
        const auto step = stepBefore(*alternative, "at the beginning of a sequence");
        const auto program = step->getSDFModel();
        std::vector<Exit> exits;
        // Branches are tested in branch order, so when several conditions hold the lowest-numbered
        // branch wins; branch numbers in messages count from 1.
        for (std::uint32_t branch = 0; branch < alternative->getNumBranches(); ++branch) {
            const std::string number = std::to_string(branch + 1);
            const auto first = as<SFCTransition>(alternative->getStartItem(branch));
            // Every branch must open with a transition; visitAlternative checks branch 1 only, and
            // this loop checks all of them.
            if (!first)
                throw util::Exception(
                    "Internal error in SFC structure: expected condition as first element in branch #" + number +
                    " after SDF model " + quoted(program ? program->getName().toStdString() : "(unknown)") + "!");
            // Each branch's exit leads to what follows its first transition, which is the item
            // after the branching when the branch holds nothing else.
            exits.push_back({first,
                             "condition for alternative branch #" + number + " after SFC item " +
                                 quoted(nameOf(*step)),
                             successorOfTransition(first, step)});
        }
        writeStepCallback(step, exits, nullptr);
        return;
    }

    // Any other previous item is taken as the step that the transition ends.
    const auto step = as<SFCSimple>(previous);
    writeStepCallback(step,
                      {{transition, "transition after SFC item " + quoted(nameOf(*step)),
                        successorOfTransition(transition, step)}},
                      nullptr);
}

void SFCImplementationGenerator::visitJump(const std::shared_ptr<SFCJump>& jump) {
    CodegenSession& session = *session_;
    auto& out = sourceFile();
    out << callbackSignature(jump, StartCallback, session) << " {" << '\n' << util::indent;
    // A jump with no destination ends the chart by returning 0 to the dispatcher.
    if (const auto destination = jump->getJumpDestination()) {
        // Only steps are accepted as destinations, since the jump returns the result of the
        // destination's start callback.
        if (!as<SFCSimple>(destination))
            throw util::Exception("Code generation for jumps to items other than steps is not supported!");
        const std::string reference = callbackReference(destination, StartCallback, session);
        out << "/* Directly call the jump target's SDF start() procedure */" << '\n'
            << "return " << (reference.empty() ? std::string("0") : reference + "()") << ";" << '\n';
    } else {
        out << "/* Terminate the application */" << '\n' << "return 0;" << '\n';
    }
    out << util::rev_indent << "}" << '\n';
}

// Every parallel branching the walk reaches, at the root or inside a branch, stops generation
// here.
void SFCImplementationGenerator::visitParallel(const std::shared_ptr<SFCParallel>&) {
    throw util::Exception(parallelRefused);
}

void SFCImplementationGenerator::visitAlternative(const std::shared_ptr<SFCAlternative>& alternative) {
    // Branch 1 is checked before any branch is visited, so a malformed first branch fails with
    // this structure message rather than later in visitTransition.
    if (!as<SFCTransition>(alternative->getStartItem(0))) {
        const auto step = as<SFCSimple>(alternative->getPrev());
        const auto program = step ? step->getSDFModel() : nullptr;
        throw util::Exception("Internal error in SFC structure: expected condition as first element in branch #1 "
                              "after SDF model " +
                              quoted(program ? program->getName().toStdString() : "(unknown)") + "!");
    }
    visitBranches(*alternative);
}

void SFCImplementationGenerator::visitBranches(SFCComplex& branching) {
    for (auto it = branching.getStartItemsBegin(); it != branching.getStartItemsEnd(); ++it)
        for (auto item = *it; item; item = item->getNext())
            item->acceptGenerator(*this);
}

std::shared_ptr<SFCItem> SFCImplementationGenerator::successorOfTransition(
    const std::shared_ptr<SFCTransition>& transition, const std::shared_ptr<SFCSimple>& step) {
    // Example: a transition at the end of a branch has no next item, so what follows the branching
    // is its successor; at the end of the root sequence the successor is empty.
    const auto next = runsOnTo(*transition);
    const std::string place = "after SFC item " + quoted(nameOf(*step));
    if (as<SFCTransition>(next))
        throw util::Exception("Two transitions in succession are not supported by the code generation (" + place +
                              ")!");
    if (as<SFCParallel>(next))
        throw util::Exception(parallelRefused);
    if (const auto alternative = as<SFCAlternative>(next)) {
        // A transition never leads straight into an alternative: the step that tests its
        // conditions would be missing.
        stepBefore(*alternative, place);
        throw notAfterStep(place);
    }
    // What remains is a step, a jump, or empty for the end of the chart; for the empty one
    // callbackPointer writes 0 with a warning.
    return next;
}

std::string SFCImplementationGenerator::conditionText(const Exit& exit) {
    CodegenSession& session = *session_;
    // getExpr resolves the text against the session; when it yields nothing, unresolvedReason
    // parses it again only to find a reason for the message.
    const auto expression = exit.transition->getExpr(&session);
    if (!expression) {
        const std::string reason = unresolvedReason(*exit.transition, session);
        throw util::Exception("Unable to parse Boolean expression of " + exit.place + "!" +
                              (reason.empty() ? std::string() : " " + reason));
    }
    // The C generator works on the session, and its failure to read a variable is rewrapped with
    // the condition text and its place.
    expr::gen::CGenerator generator(session_);
    try {
        expression->acceptGenerator(generator);
    } catch (const expr::gen::UnsupportedConditionVariable& error) {
        throw util::Exception("Unable to generate the condition " +
                              quoted(exit.transition->getExprStr().toStdString()) + " of the " + exit.place + ": " +
                              error.what());
    }
    // math.h is added as a system include only when the generator reports that the condition uses
    // math.
    if (generator.usesMath())
        sourceFile().addInclude(CInclude::create("math.h", lumutil::gen::c::SystemInclude));
    return generator.generatedText();
}

void SFCImplementationGenerator::writeStepCallback(const std::shared_ptr<SFCSimple>& step,
                                                   const std::vector<Exit>& exits,
                                                   const std::shared_ptr<SFCItem>& next) {
    CodegenSession& session = *session_;
    auto& out = sourceFile();
    // insert fails for a step already present, which would mean two visits tried to write the same
    // callback.
    if (!written_.insert(step.get()).second)
        throw util::Exception("Internal error in SFC structure: two step callbacks for SFC item " +
                              quoted(nameOf(*step)) + "!");
    const auto program = step->getSDFModel();
    // The conditions first, so that a condition that fails leaves nothing of the callback.
    std::vector<std::string> conditions;
    for (const Exit& exit : exits)
        conditions.push_back(conditionText(exit));

    out << callbackSignature(step, StepCallback, session) << " {" << '\n' << util::indent;
    // Without a program the callback only decides where to go next.
    if (program)
        out << "/* Call the SDF's step procedure */" << '\n'
            << session.prefix() << "step_" << sdf::gen::programIdentifier(session, *program) << "();" << '\n'
            << '\n';
    else
        out << "/* None or empty subprogram, hence no step procedure to be called */" << '\n' << '\n';

    if (exits.empty()) {
        // Nothing decides when the step ends: it has run once, and the chart goes on.
        out << (next ? "/* Return the address of the next item's start() function */"
                     : "/* The chart ends after this step */")
            << '\n';
        // The step's program is stopped before handing over, as in the branches with conditions
        // below.
        if (program)
            out << callbackReference(step, StopCallback, session) << "();" << '\n';
        out << "return " << (next ? callbackPointer(next, StartCallback, session) : std::string("0")) << ";" << '\n';
        out << util::rev_indent << "}" << '\n' << '\n';
        return;
    }

    // Each later branch closes the one before with "} else if (" after undoing its indent; two
    // exits give if (c1) { ... return A; } else if (c2) { ... return B; } else { return itself; }.
    for (std::size_t i = 0; i < exits.size(); ++i) {
        if (i == 0)
            out << "if (";
        else
            out << util::rev_indent << "} else if (";
        out << conditions[i] << ") {" << '\n'
            << util::indent << "/* Return the address of the next item's start() function */" << '\n';
        if (program)
            out << callbackReference(step, StopCallback, session) << "();" << '\n';
        out << "return " << callbackPointer(exits[i].successor, StartCallback, session) << ";" << '\n';
    }
    // When no condition holds, the step callback returns its own pointer, so the dispatcher runs
    // another cycle of the step on its next call.
    out << util::rev_indent << "} else {" << '\n'
        << util::indent << "/* Return the address of the step() function */" << '\n'
        << "return " << callbackPointer(step, StepCallback, session) << ";" << '\n'
        << util::rev_indent << "}" << '\n'
        << util::rev_indent << "}" << '\n'
        << '\n';
}

} // namespace gen
} // namespace sfc
} // namespace lumgen
