/*
 * Implements the expression node classes that the condition parser builds and that generators
 * walk. Each concrete node is made through its static create, which wraps a new object in a
 * shared_ptr so the node can later hand out shared pointers to itself. acceptGenerator does double
 * dispatch: the visit helper casts the generator to ExprVisitor and calls the operation for the
 * node's class with a typed shared pointer to it. The hasHighPrecedence and requiresParentheses
 * overrides give each class fixed answers, and the base classes supply the defaults.
 */
#include <engine/expr/Exceptions.h>
#include <engine/expr/gen/ExprVisitor.h>
#include <engine/expr/model/ArithExpression.h>
#include <engine/expr/model/BooleanExpression.h>

#include <engine/model/Variable.h>

#include <utility>

namespace lumgen {
namespace expr {
namespace model {

using gen::ExprVisitor;
using lumutil::gen::Generator;

namespace {

/// Calls the visitor's operation for the node's own class with a shared pointer to the node.
template <class Node>
void visit(Node& node, Generator& generator, void (ExprVisitor::*operation)(const std::shared_ptr<Node>&)) {
    // A generator that is not also an ExprVisitor gets NoExprVisitor. shared_from_this needs the
    // node to be owned by a shared_ptr already, as every create here arranges, and its result is
    // cast down to the node's own class because the operation's parameter requires that type.
    auto* visitor = dynamic_cast<ExprVisitor*>(&generator);
    if (!visitor)
        throw gen::NoExprVisitor();
    (visitor->*operation)(std::static_pointer_cast<Node>(node.shared_from_this()));
}

} // namespace

// ---- arithmetic ----

ArithExpression::~ArithExpression() = default;
// This is the default for arithmetic nodes. In this file MultExpression, DivExpression,
// ModExpression and ArithVariableExpression return true, while AddExpression, SubExpression and
// UnaryMinusExpression define no override.
bool ArithExpression::hasHighPrecedence() const { return false; }

// Takes the operands by value and moves them into lhs_ and rhs_, left and right in text order.
BinaryArithExpression::BinaryArithExpression(ArithExpressionPtr lhs, ArithExpressionPtr rhs)
    : lhs_(std::move(lhs)), rhs_(std::move(rhs)) {}
BinaryArithExpression::~BinaryArithExpression() = default;
// Binary arithmetic nodes report that they require parentheses. Of the overrides here, only
// ArithVariableExpression answers false.
bool BinaryArithExpression::requiresParentheses() const { return true; }

// The object is owned by a shared_ptr from the moment it is constructed, which visit's
// shared_from_this relies on. Every create below follows the same pattern.
std::shared_ptr<AddExpression> AddExpression::create(ArithExpressionPtr lhs, ArithExpressionPtr rhs) {
    return std::shared_ptr<AddExpression>(new AddExpression(std::move(lhs), std::move(rhs)));
}
AddExpression::~AddExpression() = default;
// Passes this node as shared_ptr<AddExpression> to visitAddExpression. Each acceptGenerator below
// does the same for its own class and operation.
void AddExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitAddExpression);
}

std::shared_ptr<SubExpression> SubExpression::create(ArithExpressionPtr lhs, ArithExpressionPtr rhs) {
    return std::shared_ptr<SubExpression>(new SubExpression(std::move(lhs), std::move(rhs)));
}
SubExpression::~SubExpression() = default;
void SubExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitSubExpression);
}

std::shared_ptr<MultExpression> MultExpression::create(ArithExpressionPtr lhs, ArithExpressionPtr rhs) {
    return std::shared_ptr<MultExpression>(new MultExpression(std::move(lhs), std::move(rhs)));
}
MultExpression::~MultExpression() = default;
void MultExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitMultExpression);
}
// The multiplicative nodes answer true and the additive ones keep the base's false, just as "*",
// "/" and "%" bind tighter than "+" and "-" in the grammar.
bool MultExpression::hasHighPrecedence() const { return true; }

std::shared_ptr<DivExpression> DivExpression::create(ArithExpressionPtr lhs, ArithExpressionPtr rhs) {
    return std::shared_ptr<DivExpression>(new DivExpression(std::move(lhs), std::move(rhs)));
}
DivExpression::~DivExpression() = default;
void DivExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitDivExpression);
}
bool DivExpression::hasHighPrecedence() const { return true; }

std::shared_ptr<ModExpression> ModExpression::create(ArithExpressionPtr lhs, ArithExpressionPtr rhs) {
    return std::shared_ptr<ModExpression>(new ModExpression(std::move(lhs), std::move(rhs)));
}
ModExpression::~ModExpression() = default;
void ModExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitModExpression);
}
bool ModExpression::hasHighPrecedence() const { return true; }

// The single child is the negated operand.
UnaryMinusExpression::UnaryMinusExpression(ArithExpressionPtr operand) : operand_(std::move(operand)) {}
std::shared_ptr<UnaryMinusExpression> UnaryMinusExpression::create(ArithExpressionPtr operand) {
    return std::shared_ptr<UnaryMinusExpression>(new UnaryMinusExpression(std::move(operand)));
}
UnaryMinusExpression::~UnaryMinusExpression() = default;
void UnaryMinusExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitUnaryMinusExpression);
}
// A negation always reports that it requires parentheses, and it keeps the base's false for
// precedence.
bool UnaryMinusExpression::requiresParentheses() const { return true; }

// This is the arithmetic leaf. The parser wraps both named variables and literal constants in it.
ArithVariableExpression::ArithVariableExpression(std::shared_ptr<lumgen::model::Variable> variable)
    : variable_(std::move(variable)) {}
std::shared_ptr<ArithVariableExpression>
ArithVariableExpression::create(std::shared_ptr<lumgen::model::Variable> variable) {
    return std::shared_ptr<ArithVariableExpression>(new ArithVariableExpression(std::move(variable)));
}
ArithVariableExpression::~ArithVariableExpression() = default;
void ArithVariableExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitArithVariableExpression);
}
// As a leaf it reports high precedence and, below, no need for parentheses.
bool ArithVariableExpression::hasHighPrecedence() const { return true; }
bool ArithVariableExpression::requiresParentheses() const { return false; }

// ---- boolean ----

BooleanExpression::~BooleanExpression() = default;
// This is the default for boolean nodes. AndExpression and BooleanVariableExpression override it
// to true here; OrExpression, NotExpression and the comparisons do not.
bool BooleanExpression::hasHighPrecedence() const { return false; }

BinaryBooleanExpression::BinaryBooleanExpression(BooleanExpressionPtr lhs, BooleanExpressionPtr rhs)
    : lhs_(std::move(lhs)), rhs_(std::move(rhs)) {}
BinaryBooleanExpression::~BinaryBooleanExpression() = default;
// Both binary boolean operators report that they require parentheses.
bool BinaryBooleanExpression::requiresParentheses() const { return true; }

std::shared_ptr<AndExpression> AndExpression::create(BooleanExpressionPtr lhs, BooleanExpressionPtr rhs) {
    return std::shared_ptr<AndExpression>(new AndExpression(std::move(lhs), std::move(rhs)));
}
AndExpression::~AndExpression() = default;
void AndExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitAndExpression);
}
// And reports high precedence and Or does not, just as "&&" binds tighter than "||" in the
// grammar.
bool AndExpression::hasHighPrecedence() const { return true; }

std::shared_ptr<OrExpression> OrExpression::create(BooleanExpressionPtr lhs, BooleanExpressionPtr rhs) {
    return std::shared_ptr<OrExpression>(new OrExpression(std::move(lhs), std::move(rhs)));
}
OrExpression::~OrExpression() = default;
void OrExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitOrExpression);
}

// Holds the single negated operand.
NotExpression::NotExpression(BooleanExpressionPtr operand) : operand_(std::move(operand)) {}
std::shared_ptr<NotExpression> NotExpression::create(BooleanExpressionPtr operand) {
    return std::shared_ptr<NotExpression>(new NotExpression(std::move(operand)));
}
NotExpression::~NotExpression() = default;
void NotExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitNotExpression);
}
// A negation reports that it requires parentheses and keeps the base's false for precedence.
bool NotExpression::requiresParentheses() const { return true; }

BooleanVariableExpression::BooleanVariableExpression(std::shared_ptr<lumgen::model::Variable> variable)
    : variable_(std::move(variable)) {}
std::shared_ptr<BooleanVariableExpression>
BooleanVariableExpression::create(std::shared_ptr<lumgen::model::Variable> variable) {
    return std::shared_ptr<BooleanVariableExpression>(new BooleanVariableExpression(std::move(variable)));
}
BooleanVariableExpression::~BooleanVariableExpression() = default;
void BooleanVariableExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitBooleanVariableExpression);
}
// Unlike ArithVariableExpression, a boolean variable reports both high precedence and a need for
// parentheses.
bool BooleanVariableExpression::hasHighPrecedence() const { return true; }
bool BooleanVariableExpression::requiresParentheses() const { return true; }

// This is the shared base of the six comparisons: the node itself is boolean, while its two
// operands are arithmetic trees.
ComparisonExpression::ComparisonExpression(ArithExpressionPtr lhs, ArithExpressionPtr rhs)
    : lhs_(std::move(lhs)), rhs_(std::move(rhs)) {}
ComparisonExpression::~ComparisonExpression() = default;
// Comparisons report no need for parentheses and keep the boolean base's false for precedence.
bool ComparisonExpression::requiresParentheses() const { return false; }

// Each comparison class matches one parser operator text: "<" Less, "<=" LessEqual, ">" Greater,
// ">=" GreaterEqual, "==" Equal and "!=" Inequal.
std::shared_ptr<LessExpression> LessExpression::create(ArithExpressionPtr lhs, ArithExpressionPtr rhs) {
    return std::shared_ptr<LessExpression>(new LessExpression(std::move(lhs), std::move(rhs)));
}
LessExpression::~LessExpression() = default;
void LessExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitLessExpression);
}

std::shared_ptr<LessEqualExpression> LessEqualExpression::create(ArithExpressionPtr lhs, ArithExpressionPtr rhs) {
    return std::shared_ptr<LessEqualExpression>(new LessEqualExpression(std::move(lhs), std::move(rhs)));
}
LessEqualExpression::~LessEqualExpression() = default;
void LessEqualExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitLessEqualExpression);
}

std::shared_ptr<GreaterExpression> GreaterExpression::create(ArithExpressionPtr lhs, ArithExpressionPtr rhs) {
    return std::shared_ptr<GreaterExpression>(new GreaterExpression(std::move(lhs), std::move(rhs)));
}
GreaterExpression::~GreaterExpression() = default;
void GreaterExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitGreaterExpression);
}

std::shared_ptr<GreaterEqualExpression> GreaterEqualExpression::create(ArithExpressionPtr lhs,
                                                                       ArithExpressionPtr rhs) {
    return std::shared_ptr<GreaterEqualExpression>(new GreaterEqualExpression(std::move(lhs), std::move(rhs)));
}
GreaterEqualExpression::~GreaterEqualExpression() = default;
void GreaterEqualExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitGreaterEqualExpression);
}

std::shared_ptr<EqualExpression> EqualExpression::create(ArithExpressionPtr lhs, ArithExpressionPtr rhs) {
    return std::shared_ptr<EqualExpression>(new EqualExpression(std::move(lhs), std::move(rhs)));
}
EqualExpression::~EqualExpression() = default;
void EqualExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitEqualExpression);
}

std::shared_ptr<InequalExpression> InequalExpression::create(ArithExpressionPtr lhs, ArithExpressionPtr rhs) {
    return std::shared_ptr<InequalExpression>(new InequalExpression(std::move(lhs), std::move(rhs)));
}
InequalExpression::~InequalExpression() = default;
// ExprVisitor must offer one operation per concrete class in this file, each taking a shared
// pointer of that class.
void InequalExpression::acceptGenerator(Generator& generator) {
    visit(*this, generator, &ExprVisitor::visitInequalExpression);
}

} // namespace model
} // namespace expr
} // namespace lumgen
