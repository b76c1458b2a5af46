#pragma once

#include <memory>

namespace lumgen {
namespace expr {
namespace model {
class ArithExpression;
class BinaryArithExpression;
class AddExpression;
class SubExpression;
class MultExpression;
class DivExpression;
class ModExpression;
class UnaryMinusExpression;
class ArithVariableExpression;
class BooleanExpression;
class BinaryBooleanExpression;
class AndExpression;
class OrExpression;
class NotExpression;
class BooleanVariableExpression;
class ComparisonExpression;
class LessExpression;
class LessEqualExpression;
class GreaterExpression;
class GreaterEqualExpression;
class EqualExpression;
class InequalExpression;
} // namespace model

namespace gen {

/// The visitor interface of expression trees: one operation per node class. A node's
/// acceptGenerator calls the operation of its own class with a shared pointer to itself and does
/// not visit its children; the visitor decides whether and in which order to visit them.
///
/// The operations of the abstract and intermediate classes are never reached through
/// acceptGenerator (every concrete class dispatches to its own operation); they do nothing unless
/// a visitor overrides them. Visitors are never deleted through this interface.
class ExprVisitor {
public:
    virtual void visitArithExpression(const std::shared_ptr<model::ArithExpression>&) {}
    virtual void visitBinaryArithExpression(const std::shared_ptr<model::BinaryArithExpression>&) {}
    virtual void visitAddExpression(const std::shared_ptr<model::AddExpression>& expression) = 0;
    virtual void visitSubExpression(const std::shared_ptr<model::SubExpression>& expression) = 0;
    virtual void visitMultExpression(const std::shared_ptr<model::MultExpression>& expression) = 0;
    virtual void visitDivExpression(const std::shared_ptr<model::DivExpression>& expression) = 0;
    virtual void visitModExpression(const std::shared_ptr<model::ModExpression>& expression) = 0;
    virtual void visitUnaryMinusExpression(const std::shared_ptr<model::UnaryMinusExpression>& expression) = 0;
    virtual void visitArithVariableExpression(const std::shared_ptr<model::ArithVariableExpression>& expression) = 0;
    virtual void visitBooleanExpression(const std::shared_ptr<model::BooleanExpression>&) {}
    virtual void visitBinaryBooleanExpression(const std::shared_ptr<model::BinaryBooleanExpression>&) {}
    virtual void visitAndExpression(const std::shared_ptr<model::AndExpression>& expression) = 0;
    virtual void visitOrExpression(const std::shared_ptr<model::OrExpression>& expression) = 0;
    virtual void visitNotExpression(const std::shared_ptr<model::NotExpression>& expression) = 0;
    virtual void
    visitBooleanVariableExpression(const std::shared_ptr<model::BooleanVariableExpression>& expression) = 0;
    virtual void visitComparisonExpression(const std::shared_ptr<model::ComparisonExpression>&) {}
    virtual void visitLessExpression(const std::shared_ptr<model::LessExpression>& expression) = 0;
    virtual void visitLessEqualExpression(const std::shared_ptr<model::LessEqualExpression>& expression) = 0;
    virtual void visitGreaterExpression(const std::shared_ptr<model::GreaterExpression>& expression) = 0;
    virtual void visitGreaterEqualExpression(const std::shared_ptr<model::GreaterEqualExpression>& expression) = 0;
    virtual void visitEqualExpression(const std::shared_ptr<model::EqualExpression>& expression) = 0;
    virtual void visitInequalExpression(const std::shared_ptr<model::InequalExpression>& expression) = 0;

protected:
    ExprVisitor() = default;
    ExprVisitor(const ExprVisitor&) = default;
    ExprVisitor& operator=(const ExprVisitor&) = default;
    ~ExprVisitor() = default;
};

} // namespace gen
} // namespace expr
} // namespace lumgen
