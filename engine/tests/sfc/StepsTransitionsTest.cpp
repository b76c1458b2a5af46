/*
 * Tests how a transition resolves the names in its condition: first against interface outputs of
 * the step or steps that precede it, then against globals, with the parsed expression cached until
 * the scope changes. A chart-level check reports the first condition that cannot be evaluated.
 * Without a code-generation session scopes come from the programs and project; with one, from the
 * session's interface sessions. Further tests follow how steps register with their programs and
 * project, keeping each program's parent program count in step with the chart's steps, and how
 * InterfaceSession treats repeated names.
 */
#include <sfc/ChartFixture.h>

#include <engine/expr/model/BooleanExpression.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/InterfaceSession.h>
#include <engine/model/Exceptions.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace lumgen;
using lumgen::sfc::SFCItem;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

class StepsTransitionsTest : public test::ChartFixture {
protected:
    /// The variable a condition made of one name refers to; empty when it yields no expression.
    static std::shared_ptr<model::Variable> named(const std::shared_ptr<sfc::SFCTransition>& transition,
                                                  gen::session::CodegenSession* session = nullptr) {
        // Parses through getExpr, with or without a session, and gives a variable only when the
        // whole condition is a single BooleanVariableExpression.
        const auto expression = transition->getExpr(session);
        const auto* variable = dynamic_cast<const expr::model::BooleanVariableExpression*>(expression.get());
        return variable ? variable->variable() : nullptr;
    }
    /// A step running the program.
    std::shared_ptr<sfc::SFCSimple> stepOf(const std::string& name, const std::shared_ptr<sdf::Model>& program) {
        auto result = step(name);
        result->setSDFModel(program);
        return result;
    }
    // Only lines logged at Error level, so tests can tell silent failures from reported ones.
    std::vector<std::string> errors() const { return test::linesAt(log, lumutil::Log::Error); }
};

// x is both a global and an output of p1, letting the test see which one wins. A transition
// opening the chart follows no step and yields nothing; one after a step without a program
// ("plain") falls back to globals.
TEST_F(StepsTransitionsTest, ConditionSeesOutputsOfTheStepBeforeThenGlobals) {
    const auto x = global("x");
    ASSERT_TRUE(x);
    global("g");
    const auto p1 = programWithOutputs("p1", {"x"});
    auto first = transition("x");
    auto t = transition("x");
    auto g = transition("g");
    auto s = stepOf("S", p1);
    root({first, s, t, step("plain"), g});

    const auto fresh = std::static_pointer_cast<sfc::SFCTransition>(sfc::SFCTransition::create(chart.get()));
    EXPECT_EQ(fresh->getExprStr().toStdString(), "false");
    EXPECT_EQ(first->getExpr(nullptr), nullptr); // nothing before it
    ASSERT_TRUE(output(*p1, "x"));
    EXPECT_EQ(named(t), output(*p1, "x")); // the interface hides the global of that name
    EXPECT_EQ(named(g), project->globalVariableByName("g"));
    EXPECT_TRUE(t->getExpr(nullptr) == t->getExpr(nullptr)); // cached

    // A name nobody offers, a syntax error and a wrong type give no expression, silently.
    for (const char* text : {"unknown", "x &&", "x + 1"}) {
        t->setExprStr(util::XmlString(text));
        EXPECT_EQ(t->getExpr(nullptr), nullptr) << text;
    }
    EXPECT_TRUE(errors().empty());
}

// Transitions opening branches, even of a nested alternative, take the step before the outer
// alternative as their predecessor.
TEST_F(StepsTransitionsTest, BranchOpeningTransitionsSeeTheStepBeforeTheAlternative) {
    const auto p1 = programWithOutputs("p1", {"y"});
    auto outer = alternative(), inner = alternative();
    auto t1 = transition("y"), t2 = transition("y");
    root({stepOf("S", p1), outer});
    branch(outer, {t1});
    branch(outer, {inner});
    branch(inner, {t2});
    EXPECT_EQ(named(t1), output(*p1, "y"));
    EXPECT_EQ(named(t2), output(*p1, "y"));

    // An alternative that opens the chart gives its transitions nothing to follow.
    auto t3 = transition("true");
    auto chart2 = sfc::Model::create(project.get());
    std::swap(chart, chart2);
    auto lone = alternative();
    chart->setRootItem(lone);
    lone->appendBranch(t3);
    EXPECT_EQ(t3->getExpr(nullptr), nullptr);
}

// A name counts only from a branch's last step: C ends B's branch, and E, inside the nested
// parallel, ends D's, so b and d stay hidden.
TEST_F(StepsTransitionsTest, TransitionAfterParallelSeesTheLastStepOfEveryBranch) {
    const auto pa = programWithOutputs("pa", {"a"});
    const auto pb = programWithOutputs("pb", {"b"});
    const auto pc = programWithOutputs("pc", {"c"});
    const auto pd = programWithOutputs("pd", {"d"});
    const auto pe = programWithOutputs("pe", {"e"});
    auto par = parallel(), nested = parallel();
    auto sync = transition();
    root({step("S"), transition(), par, sync});
    branch(par, {stepOf("A", pa)});
    branch(par, {stepOf("B", pb), transition(), stepOf("C", pc)});
    branch(par, {stepOf("D", pd), nested});
    branch(nested, {stepOf("E", pe)});

    for (const char* seen : {"a", "c", "e"}) {
        sync->setExprStr(util::XmlString(seen));
        EXPECT_NE(sync->getExpr(nullptr), nullptr) << seen;
    }
    for (const char* hidden : {"b", "d"}) {
        sync->setExprStr(util::XmlString(hidden));
        EXPECT_EQ(sync->getExpr(nullptr), nullptr) << hidden;
    }
    EXPECT_EQ(sync->getLocalNames(), (std::set<std::string>{"a", "c", "e"})) << "the names that hide globals";
}

// The opening transition follows no step and is never reported. sync precedes guard in chart
// order, so once both are broken sync's message wins; it lists "A", "B" though the branches hold B
// first.
TEST_F(StepsTransitionsTest, TheChartNamesTheFirstConditionThatCannotBeEvaluatedAndTheStepsBeforeIt) {
    global("count");
    auto par = parallel();
    auto alt = alternative();
    auto sync = transition("count >= 1"), guard = transition("count > 2"), other = transition("true");
    auto opening = transition("never parsed (");
    root({opening, step("Init"), transition("true"), par, sync, step("Wait"), alt});
    branch(par, {step("B")});
    branch(par, {step("A")});
    branch(alt, {guard, step("Done")});
    branch(alt, {other, step("Again")});
    EXPECT_EQ(chart->unusableConditionMessage(), "") << "a transition that follows nothing is never reached";

    guard->setExprStr(util::XmlString("count >= = banana"));
    EXPECT_EQ(chart->unusableConditionMessage(),
              "The condition \"count >= = banana\" after step \"Wait\" cannot be evaluated, so the chart cannot run.");
    sync->setExprStr(util::XmlString("unknown"));
    EXPECT_EQ(chart->unusableConditionMessage(),
              "The condition \"unknown\" after steps \"A\", \"B\" cannot be evaluated, so the chart cannot run.");
}

// Two preceding steps offering "a" leave no expression and log the ambiguity, even when both run
// the same program.
TEST_F(StepsTransitionsTest, OneOutputNameInTwoPrecedingStepsIsAmbiguousWithoutSession) {
    const auto p1 = programWithOutputs("p1", {"a"});
    const auto p2 = programWithOutputs("p2", {"a"});
    auto par = parallel();
    auto sync = transition("a");
    root({step("S"), transition(), par, sync});
    branch(par, {stepOf("One", p1)});
    branch(par, {stepOf("Two", p2)});
    EXPECT_EQ(sync->getExpr(nullptr), nullptr);
    EXPECT_EQ(errors(), (std::vector<std::string>{"Interface variable \"a\" is ambiguous!"}));

    // The same program in both branches is ambiguous as well.
    log.clear();
    auto par2 = parallel();
    auto sync2 = transition("a");
    sync->insertAfter(par2);
    par2->insertAfter(sync2);
    branch(par2, {stepOf("Three", p1)});
    branch(par2, {stepOf("Four", p1)});
    EXPECT_EQ(sync2->getExpr(nullptr), nullptr);
    EXPECT_EQ(errors(), (std::vector<std::string>{"Interface variable \"a\" is ambiguous!"}));
}

// With a session, each step's program supplies its interface variables; two of one type under one
// name resolve to one of them without error.
TEST_F(StepsTransitionsTest, CodegenSessionSuppliesBothScopes) {
    const auto p1 = test::addProgram(*project, "p1");
    const auto p2 = test::addProgram(*project, "p2");
    auto par = parallel();
    auto sync = transition("a");
    root({step("S"), transition(), par, sync});
    branch(par, {stepOf("One", p1)});
    branch(par, {stepOf("Two", p2)});

    const auto floatType = model::TypeRegistry::singleton().getType(util::XmlString("float"));
    const auto boolType = model::TypeRegistry::singleton().getType(util::XmlString("bool"));
    const auto g = global("g");
    auto a1 = model::GlobalVariable::create(floatType, model::VariableType::ReadWrite, "a", nullptr);
    auto a2 = model::GlobalVariable::create(floatType, model::VariableType::ReadWrite, "a", nullptr);
    gen::session::CodegenSession session;
    session.getInterfaceSession(p1.get()).addInterfaceVariable("a", a1, false);
    session.getInterfaceSession(p2.get()).addInterfaceVariable("a", a2, false);
    const auto shared = named(sync, &session);
    EXPECT_TRUE(shared == a1 || shared == a2);

    // Globals come from the session, not from the project.
    auto onlyGlobal = transition("g");
    sync->insertAfter(step("After"));
    sync->getNext()->insertAfter(onlyGlobal);
    // g is a project global, yet the session lacks it until added to its global interface session.
    EXPECT_EQ(named(onlyGlobal, &session), nullptr);
    session.globalInterfaceSession().addInterfaceVariable("g", g, true);
    EXPECT_EQ(named(onlyGlobal, &session), g);

    // One name of two types reaches the caller.
    sync->refresh();
    auto b2 = model::GlobalVariable::create(boolType, model::VariableType::ReadWrite, "b", nullptr);
    auto b1 = model::GlobalVariable::create(floatType, model::VariableType::ReadWrite, "b", nullptr);
    session.getInterfaceSession(p1.get()).addInterfaceVariable("b", b1, false);
    session.getInterfaceSession(p2.get()).addInterfaceVariable("b", b2, false);
    // The condition is still "a", but after refresh() the differently typed "b" makes getExpr
    // throw rather than return null.
    EXPECT_THROW(sync->getExpr(&session), InterfaceTypeMismatchException);
}

// Each change to the global (added, renamed, removed) alters what g resolves to, without a new
// setExprStr.
TEST_F(StepsTransitionsTest, ChangesEmptyTheCachedCondition) {
    const auto p1 = programWithOutputs("p1", {"x"});
    auto s = stepOf("S", p1);
    auto t = transition("x");
    auto g = transition("speed");
    root({s, t, step("S2"), g});
    test::Recorder onT;
    t->registerObserver(roles::ConditionChanged, &onT);
    g->registerObserver(roles::ConditionChanged, &onT);

    EXPECT_EQ(g->getExpr(nullptr), nullptr);
    const auto speed = global("speed"); // 15
    EXPECT_NE(g->getExpr(nullptr), nullptr);
    speed->setVarName("velocity"); // 17
    EXPECT_EQ(g->getExpr(nullptr), nullptr);
    g->setExprStr(util::XmlString("velocity"));
    EXPECT_NE(g->getExpr(nullptr), nullptr);
    project->removeGlobalVariable("velocity"); // 16
    EXPECT_EQ(g->getExpr(nullptr), nullptr);

    // The step's program changes: the transitions after it parse again.
    const auto before = t->getExpr(nullptr);
    ASSERT_NE(before, nullptr);
    onT.received.clear();
    // A ProgramChanged notice from the step's program sends ConditionChanged to t and yields a new
    // expression object.
    p1->notify(roles::ProgramChanged, p1.get(), Variant());
    EXPECT_EQ(onT.roles(), (std::vector<int>{roles::ConditionChanged}));
    EXPECT_NE(t->getExpr(nullptr), before);

    // Another program for the step (39, the transition follows the step once it has built its scope).
    onT.received.clear();
    s->setSDFModel(test::addProgram(*project, "empty"));
    EXPECT_EQ(onT.roles(), (std::vector<int>{roles::ConditionChanged}));
    EXPECT_EQ(t->getExpr(nullptr), nullptr);
}

// Setting a program names the step after it, registers the step with the project and lookup, makes
// the chart the program's parent, and sends StepProgramChanged with the program as payload;
// switching to p2 releases p1.
TEST_F(StepsTransitionsTest, StepFollowsItsProgram) {
    const auto p1 = test::addProgram(*project, "p1");
    const auto p2 = test::addProgram(*project, "p2");
    auto s = step("S");
    auto last = step("Last");
    root({s, transition(), last});
    test::Recorder onStep;
    s->registerObserver(&onStep);

    EXPECT_EQ(s->getSDFName(), util::XmlString::null);
    s->setSDFModel(p1);
    EXPECT_EQ(s->getSDFModel(), p1);
    EXPECT_EQ(s->getSDFName().toStdString(), "p1");
    EXPECT_EQ(chart->findSFCSimple(std::static_pointer_cast<model::Program>(p1)), s);
    EXPECT_EQ(project->getSFCSimples(p1).size(), 1u);
    EXPECT_EQ(*p1->getParentProgramsBegin(), static_cast<model::Program*>(chart.get()));
    ASSERT_EQ(onStep.roles(), (std::vector<int>{roles::StepProgramChanged}));
    EXPECT_EQ(onStep.received[0].payload.value<std::shared_ptr<sdf::Model>>(), p1);

    s->setSDFModel(p2);
    EXPECT_EQ(project->getSFCSimples(p1).size(), 0u);
    EXPECT_EQ(p1->getParentProgramCount(), 0u);
    EXPECT_EQ(project->getSFCSimples(p2).size(), 1u);

    // A renamed program is announced by the step.
    onStep.received.clear();
    // The step relays its program's NameChanged as StepProgramRenamed with the new name.
    p2->notify(roles::NameChanged, p2.get(), Variant(std::string("renamed")));
    ASSERT_FALSE(onStep.received.empty());
    EXPECT_EQ(onStep.received[0].role, roles::StepProgramRenamed);
    EXPECT_EQ(onStep.received[0].payload.value<std::string>(), "renamed");

    // A step that no transition follows reports a change of its program.
    last->setSDFModel(p1);
    log.clear();
    p1->notify(roles::ProgramChanged, p1.get(), Variant());
    EXPECT_EQ(errors(), (std::vector<std::string>{"Unable to find transition condition for modified SFCSimple!"}));

    // Taken out of the chart, the step no longer makes its program lock the chart; put back, it does.
    chart->removeItem(last);
    EXPECT_EQ(p1->getParentProgramCount(), 0u);
    EXPECT_EQ(project->getSFCSimples(p1).size(), 0u);
    s->insertAfter(last);
    EXPECT_EQ(p1->getParentProgramCount(), 1u);
    EXPECT_EQ(project->getSFCSimples(p1).size(), 1u);

    // Another step of the chart still runs the program: the chart stays its parent.
    auto twin = stepOf("Twin", p1);
    last->insertAfter(twin);
    chart->removeItem(last);
    EXPECT_EQ(p1->getParentProgramCount(), 1u);
    EXPECT_EQ(project->getSFCSimples(p1).size(), 1u);

    // Clearing the program releases p2 and announces null as the new program.
    s->setSDFModel(nullptr);
    EXPECT_EQ(p2->getParentProgramCount(), 0u);
    EXPECT_EQ(onStep.received.back().payload.value<std::shared_ptr<sdf::Model>>(), nullptr);
}

// The chart stays p1's parent while any step still runs it; it is released when the last one
// stops.
TEST_F(StepsTransitionsTest, AProgramThatAnotherStepStillRunsKeepsTheChartAsParent) {
    const auto p1 = test::addProgram(*project, "p1");
    auto a = stepOf("A", p1);
    auto b = stepOf("B", p1);
    root({a, transition(), b});

    a->setSDFModel(test::addProgram(*project, "p2"));
    EXPECT_EQ(p1->getParentProgramCount(), 1u);
    EXPECT_EQ(project->getSFCSimples(p1).size(), 1u);
    b->setSDFModel(nullptr);
    EXPECT_EQ(p1->getParentProgramCount(), 0u);
    EXPECT_EQ(project->getSFCSimples(p1).size(), 0u);
}

// The step is unregistered from the project before the chart is reset; afterwards it has expired
// and p1 has no parent.
TEST_F(StepsTransitionsTest, ChartReleasesItsProgramsWhenDestroyed) {
    const auto p1 = test::addProgram(*project, "p1");
    std::weak_ptr<SFCItem> watched;
    {
        auto s = step("S");
        auto j = jump(s);
        root({s, transition(), j});
        s->setSDFModel(p1);
        watched = s;
        project->removeSFCSimple(p1, s);
        chart.reset();
    }
    EXPECT_TRUE(watched.expired()); // the jump back to it does not keep the chain alive
    EXPECT_EQ(p1->getParentProgramCount(), 0u);
}

} // namespace

namespace {

// A repeated name of one type keeps the first variable, unless the last argument is true, which
// throws InterfaceNotUniqueException; a different type throws InterfaceTypeMismatchException.
// Neither failure adds an entry.
TEST_F(StepsTransitionsTest, InterfaceSessionKeepsTheFirstOfOneTypeAndRefusesTheRest) {
    const auto floatType = model::TypeRegistry::singleton().getType(util::XmlString("float"));
    const auto int16Type = model::TypeRegistry::singleton().getType(util::XmlString("int16"));
    auto first = model::GlobalVariable::create(floatType, model::VariableType::ReadWrite, "v", nullptr);
    auto same = model::GlobalVariable::create(floatType, model::VariableType::ReadWrite, "v", nullptr);
    auto other = model::GlobalVariable::create(int16Type, model::VariableType::ReadWrite, "v", nullptr);
    gen::session::InterfaceSession session;
    session.addInterfaceVariable("v", first, false);
    session.addInterfaceVariable("v", same, false);
    EXPECT_EQ(session.findVariable("v"), first);
    EXPECT_EQ(session.findVariable("w"), nullptr);
    EXPECT_EQ(test::messageOf<InterfaceNotUniqueException>([&] { session.addInterfaceVariable("v", same, true); }),
              "Interface variable \"v\" is ambiguous!");
    EXPECT_EQ(test::messageOf<InterfaceTypeMismatchException>([&] { session.addInterfaceVariable("v", other, false); }),
              "Interface variable \"v\" has been declared with both type \"float\" as well as type \"int16\"!");
    EXPECT_EQ(session.size(), 1u);
}

} // namespace
