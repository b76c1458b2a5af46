/*
 * Checks the node classes of the expression model without parsing. everyNodeClass builds one
 * instance of each class together with the precedence and parenthesis flags it must report. The
 * tests walk that list to check three things: acceptGenerator calls the visit operation named
 * after the class and passes the node itself; a generator that is no ExprVisitor is refused with
 * NoExprVisitor; and the flags match. Further tests check the order of child fields, and the
 * messages and base classes of the language's exceptions.
 */
#include "ExprTestSupport.h"

#include <engine/expr/Exceptions.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace em = lumgen::expr::model;
using lumgen::expr::gen::ExprVisitor;

namespace {

/// Records which operation a node called, and with which node.
class Recorder : public lumutil::gen::Generator, public ExprVisitor {
public:
    // Set to the class name by the stringizing in RECORD, so it compares directly with
    // NodeCase::name.
    std::string operation;
    // Holds e.get(), the address of the most derived node rather than of a base.
    const void* node = nullptr;

// Each expansion overrides one visit operation. Nothing recurses, so the children of the recorded
// node are never visited.
#define RECORD(Class)                                                                                                 \
    void visit##Class(const std::shared_ptr<em::Class>& e) override {                                                \
        operation = #Class;                                                                                           \
        node = e.get();                                                                                               \
    }
    RECORD(AddExpression)
    RECORD(SubExpression)
    RECORD(MultExpression)
    RECORD(DivExpression)
    RECORD(ModExpression)
    RECORD(UnaryMinusExpression)
    RECORD(ArithVariableExpression)
    RECORD(AndExpression)
    RECORD(OrExpression)
    RECORD(NotExpression)
    RECORD(BooleanVariableExpression)
    RECORD(LessExpression)
    RECORD(LessEqualExpression)
    RECORD(GreaterExpression)
    RECORD(GreaterEqualExpression)
    RECORD(EqualExpression)
    RECORD(InequalExpression)
#undef RECORD
};

// Derives from Generator only, so it has none of ExprVisitor's operations.
class NotAVisitor : public lumutil::gen::Generator {};

// One row per node class: the node, and the flag values it must report.
struct NodeCase {
    std::string name;
    std::shared_ptr<lumutil::gen::Generatable> node;
    bool highPrecedence;
    bool requiresParentheses;
};

// Arithmetic nodes are tried by a pointer cast. Any other node is cast by reference to
// BooleanExpression, which throws std::bad_cast if it is neither.
bool highPrecedence(const lumutil::gen::Generatable& node) {
    if (auto* arith = dynamic_cast<const em::ArithExpression*>(&node))
        return arith->hasHighPrecedence();
    return dynamic_cast<const em::BooleanExpression&>(node).hasHighPrecedence();
}

bool requiresParentheses(const lumutil::gen::Generatable& node) {
    if (auto* arith = dynamic_cast<const em::ArithExpression*>(&node))
        return arith->requiresParentheses();
    return dynamic_cast<const em::BooleanExpression&>(node).requiresParentheses();
}

std::vector<NodeCase> everyNodeClass() {
    // The leaves hold null variables; no test visits or reads them, and the same leaf serves as
    // both children.
    const auto a = em::ArithVariableExpression::create(nullptr);
    const auto b = em::BooleanVariableExpression::create(nullptr);
    // Expected flags: among arithmetic nodes, only Mult, Div, Mod and the variable have high
    // precedence. And has high precedence but Or does not, and comparisons report false for both
    // flags. A boolean variable requires parentheses, while an arithmetic one does not.
    return {
        {"AddExpression", em::AddExpression::create(a, a), false, true},
        {"SubExpression", em::SubExpression::create(a, a), false, true},
        {"MultExpression", em::MultExpression::create(a, a), true, true},
        {"DivExpression", em::DivExpression::create(a, a), true, true},
        {"ModExpression", em::ModExpression::create(a, a), true, true},
        {"UnaryMinusExpression", em::UnaryMinusExpression::create(a), false, true},
        {"ArithVariableExpression", a, true, false},
        {"AndExpression", em::AndExpression::create(b, b), true, true},
        {"OrExpression", em::OrExpression::create(b, b), false, true},
        {"NotExpression", em::NotExpression::create(b), false, true},
        {"BooleanVariableExpression", b, true, true},
        {"LessExpression", em::LessExpression::create(a, a), false, false},
        {"LessEqualExpression", em::LessEqualExpression::create(a, a), false, false},
        {"GreaterExpression", em::GreaterExpression::create(a, a), false, false},
        {"GreaterEqualExpression", em::GreaterEqualExpression::create(a, a), false, false},
        {"EqualExpression", em::EqualExpression::create(a, a), false, false},
        {"InequalExpression", em::InequalExpression::create(a, a), false, false},
    };
}

TEST(ExpressionModel, EveryNodeDispatchesToItsOwnOperationWithItself) {
    for (const NodeCase& c : everyNodeClass()) {
        Recorder recorder;
        c.node->acceptGenerator(recorder);
        EXPECT_EQ(recorder.operation, c.name);
        // Compared through dynamic_cast to const void*, which yields the most derived object's
        // address. This matters because under multiple inheritance the Generatable base pointer
        // can differ from that address.
        EXPECT_EQ(recorder.node, dynamic_cast<const void*>(c.node.get())) << c.name;
    }
}

TEST(ExpressionModel, EveryNodeRefusesAGeneratorThatIsNoExprVisitor) {
    for (const NodeCase& c : everyNodeClass()) {
        NotAVisitor generator;
        // Only NoExprVisitor is caught, so any other exception leaves the test and fails it; a
        // normal return records a failure.
        try {
            c.node->acceptGenerator(generator);
            ADD_FAILURE() << c.name << " accepted it";
        } catch (const lumgen::expr::gen::NoExprVisitor& refusal) {
            EXPECT_STREQ(refusal.what(), "Generator is not a ExprVisitor!");
        }
    }
}

TEST(ExpressionModel, PrecedenceAndParenthesesAreConstantsPerClass) {
    for (const NodeCase& c : everyNodeClass()) {
        EXPECT_EQ(highPrecedence(*c.node), c.highPrecedence) << c.name;
        EXPECT_EQ(requiresParentheses(*c.node), c.requiresParentheses) << c.name;
    }
}

TEST(ExpressionModel, NodesKeepTheirFieldsInTextOrder) {
    // Distinct leaves make swapped fields show up, and the nested nodes cover both arithmetic and
    // boolean parents.
    const auto one = em::ArithVariableExpression::create(nullptr);
    const auto two = em::ArithVariableExpression::create(nullptr);
    const auto difference = em::SubExpression::create(one, two);
    EXPECT_EQ(difference->lhs(), one);
    EXPECT_EQ(difference->rhs(), two);
    const auto comparison = em::LessExpression::create(two, difference);
    EXPECT_EQ(comparison->lhs(), two);
    EXPECT_EQ(comparison->rhs(), difference);
    const auto yes = em::BooleanVariableExpression::create(nullptr);
    const auto no = em::NotExpression::create(yes);
    const auto either = em::OrExpression::create(no, comparison);
    EXPECT_EQ(no->operand(), yes);
    EXPECT_EQ(either->lhs(), no);
    EXPECT_EQ(either->rhs(), comparison);
    EXPECT_EQ(em::UnaryMinusExpression::create(one)->operand(), one);
}

TEST(ExpressionModel, ErrorsOfTheLanguageShareTheirBase) {
    // The message quotes the given name as it is, spaces included.
    const lumgen::expr::CouldNotResolveVariableException unresolved("speed left");
    EXPECT_STREQ(unresolved.what(), "The variable \"speed left\", which was used as part of a transition condition, "
                                    "could not be resolved.");
    const lumgen::expr::TypeMismatchException mismatch;
    EXPECT_STREQ(mismatch.what(), "Type mismatch.");
    // The parser turns the language's errors into an empty result; a refused generator is no such error.
    static_assert(std::is_base_of_v<lumgen::expr::Exception, lumgen::expr::CouldNotResolveVariableException>);
    static_assert(std::is_base_of_v<lumgen::expr::Exception, lumgen::expr::TypeMismatchException>);
    static_assert(std::is_base_of_v<util::Exception, lumgen::expr::Exception>);
    // NoExprVisitor sits beside expr::Exception under util::Exception, so a handler for
    // expr::Exception does not catch it.
    static_assert(!std::is_base_of_v<lumgen::expr::Exception, lumgen::expr::gen::NoExprVisitor>);
    static_assert(std::is_base_of_v<util::Exception, lumgen::expr::gen::NoExprVisitor>);
}

} // namespace
