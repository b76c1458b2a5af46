// Guards evaluated on a run's values: a table of conditions over global variables whose run-time
// values differ from their model values, the operands' own types reaching the value arithmetic,
// interface variables of the step before a transition, and conditions that cannot be used.

#include <sfc/ChartFixture.h>

#include <engine/expr/model/BooleanExpression.h>
#include <engine/expr/sim/Simulator.h>
#include <engine/expr/sim/session/ExprSession.h>
#include <engine/sfc/sim/Simulator.h>
#include <engine/sim/ExecutionState.h>
#include <engine/sim/session/SimulationSession.h>
#include <engine/sim/session/VariableSession.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace lumgen;
using orvek::core::variant::Variant;

class GuardTest : public test::ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // Model values that would give other answers than the run's values below.
        global("i", "int32")->write(Variant(std::int32_t(0)));
        global("f", "float")->write(Variant(0.0f));
        global("yes", "bool")->write(Variant(false));
        global("no", "bool")->write(Variant(true));
        before = step("S");
        root({before});
        run = sim::session::SimulationSession::create(project);
        setRun("i", Variant(std::int32_t(3)));
        setRun("f", Variant(2.5f));
        setRun("yes", Variant(true));
        setRun("no", Variant(false));
    }

    void setRun(const std::string& name, const Variant& value) {
        run->getGlobalVariableSession(project->globalVariableByName(name))->write(value);
    }

    /// A transition after the step with the condition.
    std::shared_ptr<sfc::SFCTransition> after(const std::string& guard) {
        auto item = transition(guard);
        chart->getRootItem()->insertAfter(item);
        return item;
    }

    bool holds(const std::string& guard) {
        sfc::sim::Simulator stepper(&state, run);
        const bool result = stepper.evaluateGuard(after(guard));
        chart->removeItem(before->getNext());
        return result;
    }

    /// The value the left operand of the comparison evaluates to, with its own type.
    Variant leftOperand(const std::string& comparison) {
        const auto expression = after(comparison)->getExpr(nullptr);
        const auto* compare = dynamic_cast<const expr::model::ComparisonExpression*>(expression.get());
        EXPECT_NE(compare, nullptr) << comparison;
        auto session = expr::sim::session::ExprSession::create();
        expr::sim::Simulator simulator(session, run.get());
        compare->lhs()->acceptGenerator(simulator);
        chart->removeItem(before->getNext());
        return session->popArith();
    }

    std::shared_ptr<sfc::SFCSimple> before;
    std::shared_ptr<sim::session::ExecutionSession> run;
    sim::ExecutionState state{sim::ExecutionState::Running};
};

TEST_F(GuardTest, ConditionsTakeTheRunsValues) {
    const struct {
        const char* guard;
        bool expected;
    } cases[] = {
        {"true", true},
        {"!true", false},
        {"false || true", true},
        {"false && true", false},
        {"i > 2", true},
        {"i == 3", true},
        {"i != 3", false},
        {"i < 3", false},
        {"i <= 3", true},
        {"i * 2 >= 6", true},
        {"i / 2 < 2", true},
        {"i % 2 == 1", true},
        {"i - 4 < 0", true},
        {"f - 0.5 <= 2", true},
        {"f + 1 > 3.4", true},
        {"-f < -2", true},
        {"yes", true},
        {"no", false},
        {"yes && !no", true},
        {"yes && no", false},
        {"(i > 1) && (f < 1 || yes)", true},
        {"!(i > 1) || no", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holds(c.guard), c.expected) << c.guard;
}

TEST_F(GuardTest, UnusableConditionsNeverHold) {
    for (const char* guard : {"unknown > 1", "i >", "i && yes", "", "f + yes > 1"})
        EXPECT_FALSE(holds(guard)) << '"' << guard << '"';
    EXPECT_TRUE(test::linesAt(log, lumutil::Log::Error).empty());
    // Without a step before it a transition sees nothing.
    auto alone = transition("true");
    sfc::sim::Simulator stepper(&state, run);
    EXPECT_FALSE(stepper.evaluateGuard(alone));
    EXPECT_FALSE(stepper.evaluateGuard(nullptr));
}

TEST_F(GuardTest, OperandsKeepTheirOwnTypes) {
    // A variable is pushed as the run holds it; literals are floats; unary minus multiplies by the
    // integer -1.
    const Variant integer = leftOperand("i > 2");
    EXPECT_TRUE(integer.is<std::int32_t>()) << integer.typeName();
    EXPECT_EQ(integer.toInt(), 3);
    const Variant negated = leftOperand("-f < 0");
    EXPECT_EQ(negated.toDouble(), -2.5);
    EXPECT_TRUE(leftOperand("2 < i").is<float>());
}

TEST_F(GuardTest, InterfaceVariablesOfTheStepBeforeAreReadFromItsRunningProgram) {
    const auto program = programWithOutputs("p", {"speed"});
    before->setSDFModel(program);
    run = sim::session::SimulationSession::create(project);
    const auto speed = output(*program, "speed");
    ASSERT_TRUE(speed);
    speed->write(Variant(0.0f));
    EXPECT_FALSE(holds("speed > 1"));
    ASSERT_TRUE(run->write(speed.get(), Variant(1.5f)));
    EXPECT_TRUE(holds("speed > 1"));
    // The model keeps its value.
    EXPECT_EQ(speed->read().toDouble(), 0.0);
}

} // namespace
