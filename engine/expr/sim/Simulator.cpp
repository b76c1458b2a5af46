/*
 * Evaluates a condition tree bottom-up on a stack machine. evaluate creates a fresh ExprSession
 * and simulator, then hands the simulator to the root's acceptGenerator. Each visit method first
 * sends the simulator down into its children, which push their results, then pops those results
 * and pushes exactly one of its own. Arithmetic nodes use the arithmetic stack, boolean nodes the
 * boolean stack, and comparisons read arithmetic operands and push a truth value. The session's
 * stacks are the only state the visits share; they are reached recursively through
 * acceptGenerator, on one tree at a time.
 */
#include <engine/expr/sim/Simulator.h>

#include <engine/expr/model/ArithExpression.h>
#include <engine/expr/model/BooleanExpression.h>
#include <engine/expr/sim/session/ExprSession.h>
#include <engine/model/Variable.h>
#include <engine/sim/session/ExecutionSession.h>

#include <orvek/core/variant/Math.h>

#include <cstdint>
#include <utility>

namespace lumgen {
namespace expr {
namespace sim {

using orvek::core::variant::Math;
using orvek::core::variant::Variant;

namespace {

using ArithOperation = Variant (Math::*)(const Variant&, const Variant&) const;
using Comparison = bool (Math::*)(const Variant&, const Variant&, bool*) const;

} // namespace

Simulator::Simulator(std::shared_ptr<session::ExprSession> session, const lumgen::sim::session::ExecutionSession* run)
    : session_(std::move(session)), run_(run) {}

Simulator::~Simulator() = default;

bool Simulator::evaluate(model::BooleanExpression& expression, const lumgen::sim::session::ExecutionSession* run) {
    Simulator simulator(session::ExprSession::create(), run);
    expression.acceptGenerator(simulator);
    // The root is a boolean node, so its result is on the boolean stack. If nothing was pushed
    // there, popBool throws util::Exception instead of returning a value.
    return simulator.session_->popBool().toBool();
}

namespace {

/// The variable's run-time value in the run, else its own value.
Variant valueOf(const lumgen::model::Variable& variable, const lumgen::sim::session::ExecutionSession* run) {
    // With a run, read fills value only when it returns true. A false result, or a null run, falls
    // back to the variable's own stored value.
    Variant value;
    if (run && run->read(&variable, value))
        return value;
    return variable.read();
}

using Pop = Variant (session::ExprSession::*)();

/// Evaluates both operands (left first) and pops their results from the stack `pop` takes from,
/// left and right.
template <class Node>
std::pair<Variant, Variant> operands(Simulator& simulator, session::ExprSession& session, const Node& node, Pop pop) {
    // Both children push before either pop, so the right result is on top and must be popped
    // first. Example 5 - 3: 5 is pushed, then 3; 3 is popped as right and 5 as left, so
    // subtraction sees (5, 3).
    node.lhs()->acceptGenerator(simulator);
    node.rhs()->acceptGenerator(simulator);
    Variant right = (session.*pop)();
    Variant left = (session.*pop)();
    return {std::move(left), std::move(right)};
}

template <class Node>
void arithmetic(Simulator& simulator, session::ExprSession& session, const Node& node, ArithOperation operation) {
    const auto values = operands(simulator, session, node, &session::ExprSession::popArith);
    session.pushArith((Math::singleton().*operation)(values.first, values.second));
}

template <class Node>
void compare(Simulator& simulator, session::ExprSession& session, const Node& node, Comparison comparison) {
    // Comparisons read their operands from the arithmetic stack but push their truth value onto
    // the boolean stack. The library's third, pointer argument gets null.
    const auto values = operands(simulator, session, node, &session::ExprSession::popArith);
    session.pushBool(Variant((Math::singleton().*comparison)(values.first, values.second, nullptr)));
}

} // namespace

void Simulator::visitAddExpression(const std::shared_ptr<model::AddExpression>& expression) {
    arithmetic(*this, *session_, *expression, &Math::addition);
}

void Simulator::visitSubExpression(const std::shared_ptr<model::SubExpression>& expression) {
    arithmetic(*this, *session_, *expression, &Math::subtraction);
}

void Simulator::visitMultExpression(const std::shared_ptr<model::MultExpression>& expression) {
    arithmetic(*this, *session_, *expression, &Math::multiplication);
}

void Simulator::visitDivExpression(const std::shared_ptr<model::DivExpression>& expression) {
    arithmetic(*this, *session_, *expression, &Math::division);
}

void Simulator::visitModExpression(const std::shared_ptr<model::ModExpression>& expression) {
    arithmetic(*this, *session_, *expression, &Math::modulo);
}

void Simulator::visitUnaryMinusExpression(const std::shared_ptr<model::UnaryMinusExpression>& expression) {
    expression->operand()->acceptGenerator(*this);
    const Variant operand = session_->popArith();
    // Negation is multiplication by the int32 value -1, so the result's type follows the library's
    // rules for an int32 times the operand's type. For example, an operand of 4 gives -4.
    session_->pushArith(Math::singleton().multiplication(Variant(std::int32_t(-1)), operand));
}

void Simulator::visitArithVariableExpression(const std::shared_ptr<model::ArithVariableExpression>& expression) {
    session_->pushArith(valueOf(*expression->variable(), run_));
}

void Simulator::visitAndExpression(const std::shared_ptr<model::AndExpression>& expression) {
    // operands has already evaluated both sides, so the && below only combines the two popped
    // truth values; it skips no evaluation.
    const auto values = operands(*this, *session_, *expression, &session::ExprSession::popBool);
    session_->pushBool(Variant(bool(values.first.toBool() && values.second.toBool())));
}

void Simulator::visitOrExpression(const std::shared_ptr<model::OrExpression>& expression) {
    const auto values = operands(*this, *session_, *expression, &session::ExprSession::popBool);
    session_->pushBool(Variant(bool(values.first.toBool() || values.second.toBool())));
}

void Simulator::visitNotExpression(const std::shared_ptr<model::NotExpression>& expression) {
    expression->operand()->acceptGenerator(*this);
    const Variant operand = session_->popBool();
    session_->pushBool(Variant(bool(!operand.toBool())));
}

void Simulator::visitBooleanVariableExpression(const std::shared_ptr<model::BooleanVariableExpression>& expression) {
    // The variable's value is pushed as it is, with no conversion to bool. toBool is applied only
    // when a boolean node or evaluate pops it.
    session_->pushBool(valueOf(*expression->variable(), run_));
}

void Simulator::visitLessExpression(const std::shared_ptr<model::LessExpression>& expression) {
    compare(*this, *session_, *expression, &Math::isLess);
}

void Simulator::visitLessEqualExpression(const std::shared_ptr<model::LessEqualExpression>& expression) {
    compare(*this, *session_, *expression, &Math::isLessEqual);
}

void Simulator::visitGreaterExpression(const std::shared_ptr<model::GreaterExpression>& expression) {
    compare(*this, *session_, *expression, &Math::isGreater);
}

void Simulator::visitGreaterEqualExpression(const std::shared_ptr<model::GreaterEqualExpression>& expression) {
    compare(*this, *session_, *expression, &Math::isGreaterEqual);
}

void Simulator::visitEqualExpression(const std::shared_ptr<model::EqualExpression>& expression) {
    compare(*this, *session_, *expression, &Math::isEqual);
}

void Simulator::visitInequalExpression(const std::shared_ptr<model::InequalExpression>& expression) {
    compare(*this, *session_, *expression, &Math::isNotEqual);
}

} // namespace sim
} // namespace expr
} // namespace lumgen
