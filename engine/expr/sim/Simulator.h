#pragma once

#include <engine/expr/gen/ExprVisitor.h>

#include <lumutil/gen/Generator.h>

#include <memory>

namespace lumgen {
namespace sim {
namespace session {
class ExecutionSession;
} // namespace session
} // namespace sim

namespace expr {
namespace model {
class BooleanExpression;
} // namespace model

namespace sim {

namespace session {
class ExprSession;
} // namespace session

/// Evaluates a condition's tree against the run-time values of a run: applied to the root (its
/// acceptGenerator) it walks the tree, leaving the condition's truth value on the session's
/// boolean stack.
///
/// Every operand of a binary node is evaluated, left before right (no short circuit); arithmetic
/// and comparisons are the value library's (orvek::core::variant::Math), on the operands' own
/// types: nothing is converted first. A variable's value is its run-time value in the run session
/// (global variables, interface variables of running programs), else its own stored value, which
/// is also how the constants of literals evaluate. Failures of the value library pass through.
class Simulator : public lumutil::gen::Generator, public gen::ExprVisitor {
public:
    /// Evaluates on the session's stacks with the run's values; `run` may be null (stored values
    /// only). Neither is owned beyond the shared session.
    Simulator(std::shared_ptr<session::ExprSession> session, const lumgen::sim::session::ExecutionSession* run);
    ~Simulator() override;

    /// A fresh session and simulator for the tree: its truth value (toBool of the result).
    static bool evaluate(model::BooleanExpression& expression, const lumgen::sim::session::ExecutionSession* run);

    void visitAddExpression(const std::shared_ptr<model::AddExpression>& expression) override;
    void visitSubExpression(const std::shared_ptr<model::SubExpression>& expression) override;
    void visitMultExpression(const std::shared_ptr<model::MultExpression>& expression) override;
    void visitDivExpression(const std::shared_ptr<model::DivExpression>& expression) override;
    void visitModExpression(const std::shared_ptr<model::ModExpression>& expression) override;
    void visitUnaryMinusExpression(const std::shared_ptr<model::UnaryMinusExpression>& expression) override;
    void visitArithVariableExpression(const std::shared_ptr<model::ArithVariableExpression>& expression) override;
    void visitAndExpression(const std::shared_ptr<model::AndExpression>& expression) override;
    void visitOrExpression(const std::shared_ptr<model::OrExpression>& expression) override;
    void visitNotExpression(const std::shared_ptr<model::NotExpression>& expression) override;
    void visitBooleanVariableExpression(const std::shared_ptr<model::BooleanVariableExpression>& expression) override;
    void visitLessExpression(const std::shared_ptr<model::LessExpression>& expression) override;
    void visitLessEqualExpression(const std::shared_ptr<model::LessEqualExpression>& expression) override;
    void visitGreaterExpression(const std::shared_ptr<model::GreaterExpression>& expression) override;
    void visitGreaterEqualExpression(const std::shared_ptr<model::GreaterEqualExpression>& expression) override;
    void visitEqualExpression(const std::shared_ptr<model::EqualExpression>& expression) override;
    void visitInequalExpression(const std::shared_ptr<model::InequalExpression>& expression) override;

    const std::shared_ptr<session::ExprSession>& getSession() const { return session_; }

private:
    std::shared_ptr<session::ExprSession> session_;
    const lumgen::sim::session::ExecutionSession* run_;
};

} // namespace sim
} // namespace expr
} // namespace lumgen
