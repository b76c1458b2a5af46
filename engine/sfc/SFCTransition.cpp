/*
 * Implements the transition, which keeps its condition as text under a mutex and parses it on
 * demand into a cached boolean expression. getExpr builds the local scope from the
 * output-interface variables of the data-flow programs of the steps before the transition. It
 * finds those steps by walking back over alternatives and into the last steps of parallel
 * branches, and takes the global scope from the project or from a code-generation session. Any
 * project change or preceding-step change that could alter the parse re-sets the text through
 * refresh, which empties the cache and announces ConditionChanged. A version counter keeps a parse
 * that raced a text change out of the cache.
 */
#include <engine/sfc/SFCTransition.h>

#include <engine/expr/model/ExpressionParser.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/InterfaceSession.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/gen/SFCVisitor.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Log.h>

#include <algorithm>
#include <vector>

namespace lumgen {
namespace sfc {

using lumgen::gen::session::InterfaceSession;
using lumutil::Log;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

/// The roles of the project after which every condition is parsed again.
constexpr roles::DataRole projectRoles[] = {roles::GlobalVariableAdded, roles::GlobalVariableRemoved,
                                            roles::VariableRenamed, roles::TypeChanged};

/// The output-interface variables of the program: the first input of every unit of the output
/// interface type, under the unit's name; units of one name share the entry.
void collectOutputInterfaces(const sdf::Model& program, InterfaceSession& interfaces) {
    const auto outputType = sdf::ActorTypeRegistry::singleton().getId(util::XmlString("Orvek GmbH Output Interface"));
    // If the output-interface actor type is not registered, no program offers local variables.
    if (outputType.isNull())
        return;
    const auto& graph = program.getSDFGraph();
    if (!graph)
        return;
    for (auto* vertex : graph->getGraph().vertices()) {
        const auto actor = graph->getActor(vertex);
        if (!actor || actor->getTypeId() != outputType)
            continue;
        // Using the sorted in-connectors makes "first input" the same on every call; a unit
        // without inputs adds nothing.
        const auto input = actor->getInConnectorsSortedBegin();
        if (input != actor->getInConnectorsSortedEnd())
            interfaces.addInterfaceVariable(actor->getName().toStdString(), input->second, false);
    }
}

} // namespace

SFCTransition::SFCTransition(Model* model) : SFCItem(model) {}

SFCTransition::~SFCTransition() = default;

SFCItem::Ptr SFCTransition::create(Model* model) {
    std::shared_ptr<SFCTransition> transition(new SFCTransition(model));
    // A new transition's condition never holds until it is edited; the text is set before init
    // subscribes to the project.
    transition->setExprStr(util::XmlString("false"));
    transition->init();
    return transition;
}

SFCItem::Ptr SFCTransition::create(Model* model, const XERCES_CPP_NAMESPACE::DOMElement* element,
                                   const std::shared_ptr<lumgen::gen::session::SerializationIdSession>&) {
    std::shared_ptr<SFCTransition> transition(new SFCTransition(model));
    transition->setExprStr(util::DOMUtil::getAttribute(element, util::XmlString("md:guard")));
    transition->init();
    return transition;
}

void SFCTransition::init() {
    // Without a chart or project, the transition never hears global-variable or type changes.
    if (!getModel() || !getModel()->getProject())
        return;
    for (roles::DataRole role : projectRoles)
        getModel()->getProject()->registerObserver(role, this);
}

const std::string& SFCTransition::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    return session.addSFCItem(this, std::string("transition"), true, true);
}

void SFCTransition::acceptGenerator(lumutil::gen::Generator& generator) {
    gen::asSFCVisitor(generator).visitTransition(std::static_pointer_cast<SFCTransition>(shared_from_this()));
}

void SFCTransition::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                              const orvek::core::variant::Variant&) {
    switch (role) {
    case roles::GlobalVariableAdded:
    case roles::GlobalVariableRemoved:
    case roles::VariableRenamed:
    case roles::TypeChanged:
    // StepProgramChanged comes from the steps that getExpr subscribed to; every listed role
    // re-sets the same text to drop the cached tree.
    case roles::StepProgramChanged:
        refresh();
        return;
    default:
        return;
    }
}

util::XmlString SFCTransition::getExprStr() const {
    // A copy is returned, so the caller keeps the text after the lock is released.
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

void SFCTransition::setExprStr(const util::XmlString& text) {
    lumgen::model::Program::ScopedLock lock;
    // The chart program's exclusive lock is taken before mutex_, and mutex_ is held only for the
    // store.
    getSFCParentProgram()->getExclusiveLock(lock);
    {
        std::lock_guard<std::mutex> guard(mutex_);
        text_ = text;
        expression_.reset();
        // Raising the version marks any parse already under way as stale.
        ++textVersion_;
    }
    // This is announced after mutex_ is released, so observers that read the text back do not
    // block on it.
    notify(roles::ConditionChanged, this, Variant());
}

void SFCTransition::refresh() { setExprStr(getExprStr()); }

std::shared_ptr<expr::model::BooleanExpression> SFCTransition::getExpr(lumgen::gen::session::CodegenSession* session) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (expression_)
            return expression_;
    }
    const SFCItem::Ptr prev = getPrev();
    // There is no expression when nothing precedes the transition, or when it directly follows an
    // alternative that has nothing before it.
    if (!prev || (std::dynamic_pointer_cast<SFCAlternative>(prev) && !prev->getPrev()))
        return nullptr;

    InterfaceSession local;
    for (const auto& step : getSFCSimples()) {
        // Subscribing on each parse means a later change of the program on this step re-sets the
        // condition.
        step->registerObserver(roles::StepProgramChanged, this);
        const std::shared_ptr<sdf::Model> program = step->getSDFModel();
        // With a session, each program's interface comes from the session and steps without a
        // program are skipped; without a session, output interfaces are collected here.
        if (session) {
            if (!program)
                continue;
            for (const auto& [name, variable] : session->getInterfaceSession(program.get()))
                local.addInterfaceVariable(name, variable, false);
        } else if (program) {
            try {
                InterfaceSession outputs;
                collectOutputInterfaces(*program, outputs);
                for (const auto& [name, variable] : outputs)
                    local.addInterfaceVariable(name, variable, true);
            } catch (const util::Exception& error) {
                // Ambiguous names (or one name of two types within a program) make the condition
                // unusable; the run counts it as false.
                Log::singleton() << Log::Error << error.what() << '\n';
                return nullptr;
            }
        }
    }

    InterfaceSession projectGlobals;
    // Without a session, the global scope is rebuilt from the project's current global variables
    // on each parse.
    if (!session) {
        if (const auto* project = getModel() ? getModel()->getProject() : nullptr)
            for (auto it = project->getGlobalVariablesBegin(); it != project->getGlobalVariablesEnd(); ++it)
                projectGlobals.addInterfaceVariable(lumgen::model::Project::globalVariableNameFromIterator(it),
                                                    lumgen::model::Project::globalVariableFromIterator(it), false);
    }
    const InterfaceSession& global = session ? session->globalInterfaceSession() : projectGlobals;

    util::XmlString text;
    std::uint64_t version;
    {
        // Text and version are read together, so the parse can run without holding mutex_.
        std::lock_guard<std::mutex> lock(mutex_);
        text = text_;
        version = textVersion_;
    }
    // The parse runs outside mutex_, so getExprStr and setExprStr on other threads are not blocked
    // during it.
    auto expression = expr::model::ExpressionParser::singleton().parse(text, global, local, true);
    // Example: version 5 is read, then setExprStr raises it to 6 during the parse; this caller
    // still gets the tree for the old text, but it is not cached.
    std::lock_guard<std::mutex> lock(mutex_);
    // A change of the text while the condition was parsed has emptied the cache; keep it empty.
    if (textVersion_ == version)
        expression_ = expression;
    return expression;
}

std::string SFCTransition::unusableConditionMessage() {
    const SFCItem::Ptr prev = getPrev();
    // This applies the same "never reached" test as getExpr, so unreachable transitions give no
    // message, and a condition that parses also gives an empty string.
    if (!prev || (std::dynamic_pointer_cast<SFCAlternative>(prev) && !prev->getPrev()) || getExpr(nullptr))
        return std::string();
    std::vector<std::string> names;
    for (const auto& step : getSFCSimples())
        names.push_back("\"" + step->getName().toStdString() + "\"");
    // Sorting makes the message independent of the set's pointer order; example: steps B and A
    // give ' after steps "A", "B"'.
    std::sort(names.begin(), names.end());
    std::string steps;
    for (const std::string& name : names)
        steps += (steps.empty() ? "" : ", ") + name;
    // A single step reads ' after step "A"', and with no steps the clause is left out.
    return "The condition \"" + getExprStr().toStdString() + "\"" +
           (names.empty() ? std::string() : (names.size() == 1 ? " after step " : " after steps ") + steps) +
           " cannot be evaluated, so the chart cannot run.";
}

std::set<std::string> SFCTransition::getLocalNames() const {
    std::set<std::string> names;
    for (const auto& step : getSFCSimples())
        if (const std::shared_ptr<sdf::Model> program = step->getSDFModel()) {
            InterfaceSession outputs;
            collectOutputInterfaces(*program, outputs);
            for (const auto& entry : outputs)
                names.insert(entry.first);
        }
    return names;
}

SFCSimpleSet SFCTransition::getSFCSimples() const {
    SFCItem::Ptr prev = getPrev();
    // Alternatives are skipped backwards, so a transition inside an alternative sees the steps
    // before that alternative.
    while (std::dynamic_pointer_cast<SFCAlternative>(prev))
        prev = prev->getPrev();
    if (auto parallel = std::dynamic_pointer_cast<SFCParallel>(prev))
        return findLastItems(std::set<SFCItem::Ptr>(parallel->getStartItemsBegin(), parallel->getStartItemsEnd()));
    if (auto step = std::dynamic_pointer_cast<SFCSimple>(prev))
        return SFCSimpleSet{step};
    // Any other preceding item gives no steps, and so an empty local scope.
    return SFCSimpleSet();
}

SFCSimpleSet SFCTransition::findLastItems(const SFCItem::Ptr& item) {
    SFCItem::Ptr last = item;
    // This walks along the next links to the end of the branch.
    while (last && last->getNext())
        last = last->getNext();
    if (auto step = std::dynamic_pointer_cast<SFCSimple>(last))
        return SFCSimpleSet{step};
    SFCSimpleSet result;
    // A branch that ends in a nested parallel recurses only into those start items that are steps;
    // example: two step-started sub-branches ending in C and D give {C, D}, and any other ending
    // gives nothing.
    if (auto parallel = std::dynamic_pointer_cast<SFCParallel>(last)) {
        for (auto it = parallel->getStartItemsBegin(); it != parallel->getStartItemsEnd(); ++it)
            if (std::dynamic_pointer_cast<SFCSimple>(*it)) {
                const SFCSimpleSet found = findLastItems(*it);
                result.insert(found.begin(), found.end());
            }
    }
    return result;
}

SFCSimpleSet SFCTransition::findLastItems(const std::set<SFCItem::Ptr>& items) {
    SFCSimpleSet result;
    // The last steps of all given branches are united into one set.
    for (const auto& item : items) {
        const SFCSimpleSet found = findLastItems(item);
        result.insert(found.begin(), found.end());
    }
    return result;
}

} // namespace sfc
} // namespace lumgen
