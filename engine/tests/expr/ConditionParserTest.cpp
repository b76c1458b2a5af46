#include "ExprTestSupport.h"

#include <common/LogCapture.h>

#include <lumutil/Log.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using lumgen::test::ExprTest;
using lumgen::test::LogCapture;
using lumgen::test::printParseTree;

namespace {

struct Case {
    const char* text;
    const char* tree;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class AcceptedCondition : public ExprTest, public ::testing::WithParamInterface<Case> {};

// Conditions with the trees they must give: precedence and associativity, every operator, keywords,
// literals at their limits, whitespace, and names with the characters the grammar allows.
const Case acceptedConditions[] = {
    // keywords, names, negation, grouping
    {"true", "[#true:bool]"},
    {"false", "[#false:bool]"},
    {"p", "[p]"},
    {"x", "[x]"},
    {"!p", "(! [p])"},
    {"!!p", "(! (! [p]))"},
    {"((p))", "[p]"},
    {"!(p || q)", "(! (|| [p] [q]))"},
    // "&&" binds tighter than "||"; both group from the left
    {"p || q && r", "(|| [p] (&& [q] [r]))"},
    {"p && q || r", "(|| (&& [p] [q]) [r])"},
    {"p || q || r", "(|| (|| [p] [q]) [r])"},
    {"p && q && r", "(&& (&& [p] [q]) [r])"},
    {"(p || q) && r", "(&& (|| [p] [q]) [r])"},
    {"!p && q", "(&& (! [p]) [q])"},
    {"true || false", "(|| [#true:bool] [#false:bool])"},
    // "!" before a comparison negates the whole comparison
    {"!a < b", "(! (< a b))"},
    {"!a < b && p", "(&& (! (< a b)) [p])"},
    // every comparison operator
    {"a < b", "(< a b)"},
    {"a <= b", "(<= a b)"},
    {"a > b", "(> a b)"},
    {"a >= b", "(>= a b)"},
    {"a == b", "(== a b)"},
    {"a != b", "(!= a b)"},
    {"a<b&&p", "(&& (< a b) [p])"},
    // arithmetic precedence and associativity
    {"a + b * c > 0", "(> (+ a (* b c)) #0:float)"},
    {"(a + b) * c > 0", "(> (* (+ a b) c) #0:float)"},
    {"a - b - c > 0", "(> (- (- a b) c) #0:float)"},
    {"a / b / c > 0", "(> (/ (/ a b) c) #0:float)"},
    {"a % b * c > 0", "(> (* (% a b) c) #0:float)"},
    {"a - b + c > 0", "(> (+ (- a b) c) #0:float)"},
    {"a * b % c / x > 0", "(> (/ (% (* a b) c) x) #0:float)"},
    {"a - (b - c) > 0", "(> (- a (- b c)) #0:float)"},
    {"-a * b > 0", "(> (* (neg a) b) #0:float)"},
    {"a * -b > 0", "(> (* a (neg b)) #0:float)"},
    {"a - -b > 0", "(> (- a (neg b)) #0:float)"},
    {"--a > 0", "(> (neg (neg a)) #0:float)"},
    {"-(a + b) > 0", "(> (neg (+ a b)) #0:float)"},
    {"((a)) < (b)", "(< a b)"},
    {"(a + b) == (c)", "(== (+ a b) c)"},
    {"a+b*c<=x%2||!p&&q", "(|| (<= (+ a (* b c)) (% x #2:float)) (&& (! [p]) [q]))"},
    // numbers: always float constants, a sign is the unary minus, "," works as the separator
    {"x > 2", "(> x #2:float)"},
    {"x > 2.5", "(> x #2.5:float)"},
    {"x > .5", "(> x #0.5:float)"},
    {"x > 007", "(> x #7:float)"},
    {"x > -2", "(> x (neg #2:float))"},
    {"x > 4294967295", "(> x #4294967296:float)"},
    {"x > 4294967296.0", "(> x #4294967296:float)"},
    {"1 < 2", "(< #1:float #2:float)"},
    // names: the local scope comes first; the keywords are ordinary names inside arithmetic
    {"l + a > 0", "(> (+ l a) #0:float)"},
    {"_ < _9", "(< _ _9)"},
    {"A_b9 >= 0", "(>= A_b9 #0:float)"},
    {"0 < trueValue", "(< #0:float trueValue)"},
    {"p && 0 < falsehood", "(&& [p] (< #0:float falsehood))"},
    // whitespace: any kind before a token, blanks and tabs at the end
    {" \t\n\r\v\fp", "[p]"},
    {"a\n<\tb", "(< a b)"},
    {"p && q \t \t", "(&& [p] [q])"},
};

TEST_P(AcceptedCondition, GivesItsTree) {
    LogCapture log;
    EXPECT_EQ(tree(GetParam().text), GetParam().tree);
    EXPECT_TRUE(log.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Conditions, AcceptedCondition, ::testing::ValuesIn(acceptedConditions));

class RefusedCondition : public ExprTest, public ::testing::WithParamInterface<const char*> {};

// Texts that do not parse completely: no tree and no message, even when not quiet.
const char* const refusedConditions[] = {
    "",
    " \t ",
    "p\n",
    "p \r",
    "a < b\n",
    // operators: no single "=", no whitespace inside two-character operators, one comparison only
    "a = b",
    "a < = b",
    "a = = b",
    "a ! = b",
    "p & & q",
    "p | | q",
    "p & q",
    "p | q",
    "a < b < c",
    "a < b == p",
    // a comparison is no arithmetic operand, a boolean no comparison side
    "(a < b) < c",
    "(a < b) + 1 > 0",
    "a + (p && q) > 0",
    "a + b",
    "1",
    "-p",
    "!",
    "()",
    "(p",
    "p)",
    "p q",
    "p &&",
    "|| p",
    // literals: a separator needs digits after it; no exponent, no sign, no digit string above 32 bits
    "x > 5.",
    "x > 1e3",
    "x > 1.5e3",
    "x > +2",
    "x > 4294967296",
    "x > 99999999999",
    "x > 1.2.3",
    "x > 0x10",
    // names: a boolean position that starts with a keyword takes the keyword, even for an existing
    // name; names are letters, digits and "_" and do not start with a digit
    "trueValue > 0",
    "falsehood > 0",
    "trueValue",
    "!trueValue < 1",
    "p && trueValue < 1",
    "p || falsehood < 1",
    "truep",
    "9a < 1",
    "a.b < 1",
    "a$ < 1",
    "\xc3\xa9t\xc3\xa9 < 1",
    "\x7f < 1",
    "a < b;",
};

TEST_P(RefusedCondition, GivesNoTreeAndNoMessage) {
    LogCapture log;
    EXPECT_EQ(parse(GetParam()), nullptr);
    EXPECT_TRUE(log.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Conditions, RefusedCondition, ::testing::ValuesIn(refusedConditions));

struct BuildFailure {
    const char* text;
    const char* message;
};

void PrintTo(const BuildFailure& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class UnbuildableCondition : public ExprTest, public ::testing::WithParamInterface<BuildFailure> {};

const char* const mismatch = "Type mismatch.";

// Conditions that parse but name an unknown variable or one of the wrong type. Of two operands the
// right one is built first, so its error is the one reported.
const BuildFailure unbuildableConditions[] = {
    {"unknown", "The variable \"unknown\", which was used as part of a transition condition, could not be resolved."},
    {"u < 1", "The variable \"u\", which was used as part of a transition condition, could not be resolved."},
    {"u < v", "The variable \"v\", which was used as part of a transition condition, could not be resolved."},
    {"u + v > w - 1", "The variable \"w\", which was used as part of a transition condition, could not be resolved."},
    {"u && p", "The variable \"u\", which was used as part of a transition condition, could not be resolved."},
    {"u && v", "The variable \"v\", which was used as part of a transition condition, could not be resolved."},
    {"!(p || v)", "The variable \"v\", which was used as part of a transition condition, could not be resolved."},
    {"a", mismatch},
    {"a && p", mismatch},
    {"p < 1", mismatch},
    {"-p > 0", mismatch},
    // "true" on the arithmetic side is a name: unresolved before the boolean's type is checked
    {"p == true", "The variable \"true\", which was used as part of a transition condition, could not be resolved."},
    {"p < u", "The variable \"u\", which was used as part of a transition condition, could not be resolved."},
    {"u < p", mismatch},
    // names compare as exact bytes
    {"P", "The variable \"P\", which was used as part of a transition condition, could not be resolved."},
};

TEST_P(UnbuildableCondition, GivesNoTreeAndWarnsUnlessQuiet) {
    LogCapture log;
    EXPECT_EQ(parse(GetParam().text, true), nullptr);
    EXPECT_TRUE(log.entries().empty());

    EXPECT_EQ(parse(GetParam().text, false), nullptr);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].first, lumutil::Log::Warning);
    EXPECT_EQ(log.entries()[0].second, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Conditions, UnbuildableCondition, ::testing::ValuesIn(unbuildableConditions));

} // namespace

namespace {

struct OperandType {
    const char* type;
    bool boolean;    ///< accepted as a bare name in a boolean position
    bool arithmetic; ///< accepted as a name in arithmetic
};

void PrintTo(const OperandType& c, std::ostream* os) { *os << c.type; }

class TypeCheck : public ExprTest, public ::testing::WithParamInterface<OperandType> {};

const OperandType operandTypes[] = {
    {"bool", true, false},     {"float", true, true},     {"double", false, true},  {"int8", false, true},
    {"uint8", false, true},    {"int16", false, true},    {"uint16", false, true},  {"int32", false, true},
    {"uint32", false, true},   {"int64", false, true},    {"uint64", false, true},  {"int", false, false},
    {"uint", false, false},    {"float32", false, false}, {"string", false, false},
};

TEST_P(TypeCheck, AcceptsANameOnlyWhereItsTypeFits) {
    declare(local, "v", GetParam().type);
    for (const auto& [text, accepted] : {std::pair<const char*, bool>("v", GetParam().boolean),
                                         {"!v", GetParam().boolean},
                                         {"v < 1", GetParam().arithmetic},
                                         {"0 < -v * 2", GetParam().arithmetic}}) {
        LogCapture log;
        EXPECT_EQ(parse(text) != nullptr, accepted) << text;
        EXPECT_EQ(log.texts(), accepted ? std::vector<std::string>() : std::vector<std::string>{"Type mismatch."})
            << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, TypeCheck, ::testing::ValuesIn(operandTypes));

TEST_F(ExprTest, ATemplateTypedVariableIsCheckedByTheTypeItStandsForAtParseTime) {
    auto variable = lumgen::model::GlobalVariable::create(lumgen::test::listedType("int32"),
                                                          lumgen::model::VariableType::ReadWrite, "g", nullptr);
    global.variables()["g"] = variable;
    EXPECT_EQ(tree("g < 1"), "(< g #1:float)");
    EXPECT_EQ(parse("g", true), nullptr);

    auto& selection = static_cast<lumgen::model::TypeTemplate&>(*variable->getType());
    selection.setCurrentSpecializationId(lumgen::test::listedId("bool"));
    EXPECT_EQ(parse("g < 1", true), nullptr);
    EXPECT_EQ(tree("g"), "[g]");
}

TEST_F(ExprTest, ALocalNameHidesTheGlobalOneOfThatName) {
    auto hidden = global.variables()["x"];
    auto hiding = declare(local, "x", "int32");
    const auto expression = parse("x > 1");
    ASSERT_NE(expression, nullptr);
    const auto& comparison = dynamic_cast<lumgen::expr::model::GreaterExpression&>(*expression);
    EXPECT_EQ(dynamic_cast<lumgen::expr::model::ArithVariableExpression&>(*comparison.lhs()).variable(), hiding);

    // The float global would be accepted as a truth value; the int32 local is not.
    EXPECT_EQ(parse("x", true), nullptr);
    local.variables().erase("x");
    ASSERT_NE(parse("x"), nullptr);
    EXPECT_EQ(dynamic_cast<lumgen::expr::model::BooleanVariableExpression&>(*parse("x")).variable(), hidden);
}

TEST_F(ExprTest, AVariableWhoseNameIsNoIdentifierCannotBeNamed) {
    declare(local, "speed left", "int32");
    LogCapture log;
    EXPECT_EQ(parse("speed left > 0"), nullptr);
    EXPECT_EQ(parse("speed_left > 0", true), nullptr);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ExprTest, TheTreeHoldsTheVariablesItNames) {
    std::weak_ptr<lumgen::model::Variable> named = global.variables()["p"];
    auto expression = parse("p");
    global.variables().clear();
    ASSERT_FALSE(named.expired());
    expression.reset();
    EXPECT_TRUE(named.expired());
}

TEST_F(ExprTest, EveryLiteralIsAReadOnlyConstantOfItsOwn) {
    const auto expression = parse("2 < 2 || true");
    ASSERT_NE(expression, nullptr);
    const auto& disjunction = dynamic_cast<lumgen::expr::model::OrExpression&>(*expression);
    const auto& comparison = dynamic_cast<lumgen::expr::model::LessExpression&>(*disjunction.lhs());
    const auto left = dynamic_cast<lumgen::expr::model::ArithVariableExpression&>(*comparison.lhs()).variable();
    const auto right = dynamic_cast<lumgen::expr::model::ArithVariableExpression&>(*comparison.rhs()).variable();
    const auto keyword = dynamic_cast<lumgen::expr::model::BooleanVariableExpression&>(*disjunction.rhs()).variable();
    EXPECT_NE(left, right);

    for (const auto& constant : {left, right, keyword}) {
        ASSERT_NE(std::dynamic_pointer_cast<lumgen::expr::model::Variable>(constant), nullptr);
        EXPECT_EQ(constant->accessMode(), lumgen::model::VariableType::ReadOnly);
        EXPECT_FALSE(constant->canSelectType());
        EXPECT_EQ(constant->getVarName(), "");
    }
    EXPECT_EQ(left->getType()->getXmlId(false), util::XmlString("float"));
    EXPECT_EQ(left->read().typeName(), "float");
    EXPECT_EQ(left->read().value<float>(), 2.0f);
    EXPECT_EQ(keyword->getType()->getXmlId(false), util::XmlString("bool"));
    EXPECT_EQ(keyword->read().value<bool>(), true);
    EXPECT_EQ(left->getVarType()->initialValue().value<float>(), 2.0f);
}

TEST_F(ExprTest, NumbersAtTheLimitsKeepTheirValues) {
    const auto valueOf = [this](const std::string& number) {
        const auto expression = parse("0 < " + number);
        EXPECT_NE(expression, nullptr) << number;
        const auto& comparison = dynamic_cast<lumgen::expr::model::LessExpression&>(*expression);
        return dynamic_cast<lumgen::expr::model::ArithVariableExpression&>(*comparison.rhs()).variable()->read();
    };
    EXPECT_EQ(valueOf("4294967295").value<float>(), 4294967295.0f);
    EXPECT_EQ(valueOf("0").value<float>(), 0.0f);
    EXPECT_EQ(valueOf("0.000001").value<float>(), 0.000001f);
    EXPECT_EQ(valueOf("340282346638528859811704183484516925440.0").value<float>(), 3.40282347e+38f);
}

TEST_F(ExprTest, ARealLiteralWithACommaReadsAsItsDecimalValue) {
    // The grammar takes "," as a decimal separator like "."; both give the same constant.
    LogCapture log;
    for (const char* text : {"x < 1,5", "x < 1.5"}) {
        const auto expression = parse(text, true);
        ASSERT_NE(expression, nullptr) << text;
        const auto& comparison = dynamic_cast<lumgen::expr::model::LessExpression&>(*expression);
        EXPECT_EQ(dynamic_cast<lumgen::expr::model::ArithVariableExpression&>(*comparison.rhs())
                      .variable()->read().value<float>(), 1.5f) << text;
    }
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(ExprTest, WithoutTheLiteralTypesInTheTypeListAConditionWithLiteralsFails) {
    lumgen::model::TypeRegistry::done();
    LogCapture log;
    EXPECT_EQ(parse("true", true), nullptr);
    EXPECT_EQ(parse("p && a < 1", false), nullptr);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Data type \"float\" has not been defined in types.xml!"});
    EXPECT_EQ(tree("p && a < b"), "(&& [p] (< a b))");
}

TEST_F(ExprTest, BuildersRefuseTreesTheGrammarCannotMake) {
    using lumgen::expr::model::ParseNode;
    const auto& parser = lumgen::expr::model::ExpressionParser::singleton();
    const ParseNode lonelyAnd{lumgen::expr::model::ConjunctionRule, "&&", {ParseNode{7, "p", {}}}};
    EXPECT_THROW(parser.buildBooleanExpression(lonelyAnd, global, local), std::invalid_argument);
    const ParseNode unknownRule{42, "p", {}};
    EXPECT_THROW(parser.buildBooleanExpression(unknownRule, global, local), std::invalid_argument);
    EXPECT_THROW(parser.buildArithExpression(unknownRule, global, local), std::invalid_argument);
    const ParseNode badOperator{
        lumgen::expr::model::ComparisonOperatorRule, "=<", {ParseNode{10, "a", {}}, ParseNode{10, "b", {}}}};
    EXPECT_THROW(parser.buildBooleanExpression(badOperator, global, local), std::invalid_argument);
}

class ParseTreeShape : public ::testing::TestWithParam<Case> {};

// The parse trees behind the expression trees: operator roots, rule ids, token texts. The real form
// of a comparison is always the one taken; integer literals keep the id of their own rule.
const Case parseTrees[] = {
    {"p", "p@7"},
    {"true", "true@1"},
    {"!false", "!@2(false@1)"},
    {"p && q || r", "||@4(&&@3(p@7 q@7) r@7)"},
    {"a < 2", "<@6(a@10 2@1)"},
    {"a - -1.5 * b >= 0,25", ">=@6(-@8(a@10 *@7(-@6(1.5@5) b@10)) 0,25@5)"},
    {"(a + b) % 3 != .5", "!=@6(%@7(+@8(a@10 b@10) 3@1) .5@5)"},
    {"!( p ) && x == 4294967295", "&&@3(!@2(p@7) ==@6(x@10 4294967295@1))"},
};

TEST_P(ParseTreeShape, HasItsRuleIdsAndTexts) {
    lumgen::expr::model::ParseNode root;
    ASSERT_TRUE(lumgen::expr::model::parseConditionTree(GetParam().text, root));
    EXPECT_EQ(printParseTree(root), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(Trees, ParseTreeShape, ::testing::ValuesIn(parseTrees));

TEST_F(ExprTest, OverlongAndOverdeepConditionsAreRefusedUnread) {
    using lumgen::expr::model::maxConditionLength;
    using lumgen::expr::model::maxConditionNesting;
    const auto repeated = [](const std::string& part, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i)
            text += part;
        return text;
    };
    const std::size_t deepest = maxConditionNesting;
    // Up to the bounds a condition parses. Leading whitespace counts, trailing blanks do not;
    // parentheses, "!" and unary "-" nest, and a binary operator ends the nesting of "!" and "-".
    EXPECT_EQ(tree(std::string(maxConditionLength - 1, ' ') + "p" + std::string(100, ' ')), "[p]");
    EXPECT_EQ(tree(std::string(deepest, '(') + "p" + std::string(deepest, ')')), "[p]");
    EXPECT_EQ(tree(std::string(deepest, '!') + "p"), repeated("(! ", deepest) + "[p]" + std::string(deepest, ')'));
    EXPECT_EQ(tree("0 < " + std::string(deepest, '-') + "a"),
              "(< #0:float " + repeated("(neg ", deepest) + "a" + std::string(deepest + 1, ')'));
    EXPECT_EQ(tree(repeated("(p) && ", 300) + "(0 < (a))"),
              repeated("(&& ", 300) + "[p]" + repeated(" [p])", 299) + " (< #0:float a))");
    for (const std::string& text : {repeated("!(", deepest / 2) + "p" + std::string(deepest / 2, ')'),
                                    "0 < -a" + repeated(" - -a", 500), repeated("!p || ", 500) + "!(a != -b)"})
        EXPECT_NE(parse(text), nullptr) << text.substr(0, 20);

    // Beyond them, texts that would overflow the stack or take minutes are refused at once and
    // silently.
    LogCapture log;
    for (const std::string& text :
         {std::string(maxConditionLength, ' ') + "p", std::string(deepest + 1, '(') + "p" + std::string(deepest + 1, ')'),
          std::string(deepest + 1, '!') + "p", "0 < " + std::string(deepest + 1, '-') + "a",
          "!" + repeated("!(", deepest / 2) + "p" + std::string(deepest / 2, ')'), std::string(100000, '!') + "p",
          std::string(50000, '(') + "p" + std::string(50000, ')'), "0 < " + std::string(100000, '-') + "a",
          "p" + repeated(" && p", 40000), "0 < a" + repeated(" + a", 40000)})
        EXPECT_EQ(parse(text), nullptr) << text.substr(0, 20);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ExprTest, ThreadsParseAtTheSameTimeFromTheFirstParseOn) {
    // In a process of its own, so that the threads also meet in the grammars' one-time set-up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto parseTogether = [this] {
        const std::vector<Case> cases(std::begin(acceptedConditions), std::end(acceptedConditions));
        std::atomic<bool> go{false};
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                while (!go)
                    std::this_thread::yield();
                for (int round = 0; round < 20; ++round)
                    for (const Case& c : cases)
                        if (lumgen::test::TreePrinter::print(parse(c.text)) != c.tree)
                            ++wrong;
            });
        go = true;
        for (auto& thread : threads)
            thread.join();
        std::exit(wrong == 0 ? 0 : 1);
    };
    EXPECT_EXIT(parseTogether(), ::testing::ExitedWithCode(0), "");
}

} // namespace
