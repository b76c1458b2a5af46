// Transition conditions as C: operators, parentheses and constants; the C names of global variables
// and output interfaces; the variables that generated code cannot read, which end the run instead of
// leaving an operand out; and the interface allocation that gives conditions their scope.

#include "Codegen.h"

#include <engine/expr/gen/CGenerator.h>
#include <engine/expr/model/BooleanExpression.h>
#include <engine/expr/model/ExpressionParser.h>
#include <engine/gen/GlobalVariableGenerators.h>
#include <engine/gen/InterfaceAllocGenerator.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/InterfaceSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/gen/PortAllocationGenerator.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using lumgen::expr::gen::CGenerator;
using lumgen::expr::gen::UnsupportedConditionVariable;
using lumgen::gen::InterfaceAllocGenerator;
using lumgen::gen::session::CodegenSession;
using lumgen::gen::session::InterfaceSession;
using util::XmlString;

namespace {

/// The project of charts.tbp2 (loaded afresh) with a session whose global variables have ports.
class Guards : public ::testing::Test {
protected:
    void SetUp() override {
        project = lumgen::test::freshFixtureProject("charts.tbp2");
        ASSERT_TRUE(project);
        session = std::make_shared<CodegenSession>(std::filesystem::path(), 0, 1, nullptr, "x_");
        session->setProject(project);
        lumgen::gen::GlobalVariableAllocGenerator globals(session);
        project->acceptGenerator(globals);
        out = program("Out");
    }

    std::shared_ptr<lumgen::sdf::Model> program(const char* name) const {
        return lumgen::test::programNamed(*project, name);
    }
    /// The unit of "Out" of that name.
    std::shared_ptr<lumgen::sdf::Actor> unit(const char* name) const {
        auto found = lumgen::test::unitNamed(*out, name);
        EXPECT_TRUE(found) << "no unit " << name;
        return found;
    }

    /// The condition parsed against the globals and the output interfaces of "Out".
    std::shared_ptr<lumgen::expr::model::BooleanExpression> parse(const std::string& text) const {
        InterfaceAllocGenerator::InterfaceMap outputs;
        InterfaceAllocGenerator interfaces(nullptr, nullptr, &outputs);
        out->acceptGenerator(interfaces);
        InterfaceSession none;
        const InterfaceSession& local = outputs.count(out.get()) ? *outputs.at(out.get()) : none;
        return lumgen::expr::model::ExpressionParser::singleton().parse(XmlString(text),
                                                                       session->globalInterfaceSession(), local, false);
    }

    /// The C text of the condition; the condition must parse.
    std::string translate(const std::string& text, bool* usesMath = nullptr) const {
        const auto expression = parse(text);
        EXPECT_TRUE(expression) << text;
        if (!expression)
            return std::string();
        CGenerator generator(session);
        expression->acceptGenerator(generator);
        if (usesMath)
            *usesMath = generator.usesMath();
        return generator.generatedText();
    }

    /// The message with which translating the tree over the variable fails.
    std::string failure(const std::shared_ptr<lumgen::model::Variable>& variable) const {
        CGenerator generator(session);
        try {
            lumgen::expr::model::BooleanVariableExpression::create(variable)->acceptGenerator(generator);
        } catch (const UnsupportedConditionVariable& error) {
            EXPECT_TRUE(generator.generatedText().empty());
            return error.what();
        }
        return "no failure, text " + generator.generatedText();
    }

    std::shared_ptr<lumgen::model::Project> project;
    std::shared_ptr<CodegenSession> session;
    std::shared_ptr<lumgen::sdf::Model> out;
};

} // namespace

TEST_F(Guards, OperatorsStandBetweenBlanksAndParenthesesKeepTheTreesGrouping) {
    const struct {
        const char* condition;
        const char* text;
    } cases[] = {
        {"a + b < 3", "x_global_a + x_global_b < 3"},
        {"(a + b) * c > 0", "(x_global_a + x_global_b) * x_global_c > 0"},
        {"a * b * c > 0", "x_global_a * x_global_b * x_global_c > 0"},
        {"a - (b - c) > 0", "x_global_a - (x_global_b - x_global_c) > 0"},
        {"a - b - c > 0", "(x_global_a - x_global_b) - x_global_c > 0"},
        {"a / (b * c) > 1", "x_global_a / (x_global_b * x_global_c) > 1"},
        {"a / (b / c) > 1", "x_global_a / (x_global_b / x_global_c) > 1"},
        {"-(a + b) < -c", "-(x_global_a + x_global_b) < -x_global_c"},
        {"- -a < 0", "-(-x_global_a) < 0"},
        {"!(a < b)", "!(x_global_a < x_global_b)"},
        {"!x", "!(x_global_x)"},
        {"x && (x && x)", "x_global_x && x_global_x && x_global_x"},
        {"x && (a < 1 || b < 2)", "x_global_x && (x_global_a < 1 || x_global_b < 2)"},
        {"x || a >= 1 && b <= 2", "x_global_x || x_global_a >= 1 && x_global_b <= 2"},
        {"n == 4 && a != 0", "x_global_n == 4 && x_global_a != 0"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(translate(test.condition), test.text) << test.condition;
}

TEST_F(Guards, ConstantsAreWrittenAsCValues) {
    // Truth values as 1 and 0, numbers in their text form (a decimal comma reads as a point), and a
    // condition of constants names nothing of the run.
    EXPECT_EQ(translate("true"), "1");
    EXPECT_EQ(translate("false || true"), "0 || 1");
    EXPECT_EQ(translate("1,5 < 2.5"), "1.5 < 2.5");
    EXPECT_EQ(translate("3 > 2"), "3 > 2");
}

TEST_F(Guards, ARemainderOfFloatingPointValuesCallsFmod) {
    bool usesMath = false;
    EXPECT_EQ(translate("n % 2 == 1", &usesMath), "fmod(x_global_n, 2) == 1");
    EXPECT_TRUE(usesMath);
    EXPECT_EQ(translate("a % (b + 1) > 0", &usesMath), "fmod(x_global_a, x_global_b + 1) > 0");
    EXPECT_EQ(translate("n % n == 0", &usesMath), "x_global_n % x_global_n == 0");
    EXPECT_FALSE(usesMath);
}

TEST_F(Guards, OutputInterfacesAreTheirEdgesPortsOrTheirConstantValue) {
    // Before the ports are allocated, a fed output interface cannot be written.
    EXPECT_EQ(failure(unit("level")->getInConnector("value")),
              "Unable to replace expression \"value\": no port is assigned to the respective connector! "
              "(variable \"level\")");

    lumgen::sdf::gen::PortAllocationGenerator ports(session->portMappingPtr(), 0);
    out->acceptGenerator(ports);
    const std::string level = translate("level > 1 && free == 7");
    EXPECT_EQ(level.rfind("x_port_", 0), 0u) << level;
    EXPECT_NE(level.find(" > 1 && 7 == 7"), std::string::npos) << level;
    // A global-variable reader's or writer's connector stands for the global variable itself.
    EXPECT_EQ(failure(unit("a")->getOutConnector("value")), "no failure, text x_global_a");
}

TEST_F(Guards, VariablesThatGeneratedCodeCannotReadEndTheRunNamingThem) {
    EXPECT_EQ(failure(unit("in")->getOutConnector("value")),
              "Transition conditions must not depend on the value of input interfaces! (variable \"in\")");
    const auto steps = unit("k")->getStateVariablesBegin()->second;
    EXPECT_EQ(failure(steps), "Code generation for transition conditions involving state variables is not "
                              "implemented yet. (variable \"steps\")");

    // A global variable that the run has no port for.
    const auto bare = std::make_shared<CodegenSession>();
    bare->setProject(project);
    CGenerator generator(bare);
    const auto expression = parse("a > 0");
    ASSERT_TRUE(expression);
    try {
        expression->acceptGenerator(generator);
        ADD_FAILURE() << generator.generatedText();
    } catch (const UnsupportedConditionVariable& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The global variable \"a\" has no port in this code generation run! (variable \"a\")");
        EXPECT_EQ(error.variableName(), "a");
    }
}

TEST_F(Guards, InterfaceAllocationCollectsTheInterfacesOfTheProgramsTheRunGenerates) {
    InterfaceAllocGenerator::InterfaceMap inputs;
    InterfaceAllocGenerator::InterfaceMap outputs;
    session->programSet().insert(out);
    session->programSet().insert(program("Two"));
    InterfaceAllocGenerator interfaces(session, &inputs, &outputs);
    project->acceptGenerator(interfaces);

    // "Spare" is not generated; "Two" has no interfaces but gets no session either.
    ASSERT_EQ(outputs.size(), 1u);
    ASSERT_EQ(inputs.size(), 1u);
    const InterfaceSession& named = *outputs.at(out.get());
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named.findVariable("level"), unit("level")->getInConnector("value"));
    EXPECT_EQ(named.findVariable("free"), unit("free")->getInConnector("value"));
    EXPECT_EQ(inputs.at(out.get())->findVariable("in"), unit("in")->getOutConnector("value"));

    // Without an input map only the outputs are collected.
    InterfaceAllocGenerator::InterfaceMap only;
    InterfaceAllocGenerator outputsOnly(session, nullptr, &only);
    project->acceptGenerator(outputsOnly);
    EXPECT_EQ(only.size(), 1u);
}
