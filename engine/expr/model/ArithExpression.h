#pragma once

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/gen/Generator.h>

#include <memory>

namespace lumgen {
namespace model {
class Variable;
} // namespace model

namespace expr {
namespace model {

// The arithmetic half of a condition's expression tree. Trees are built bottom-up by the condition
// parser and never change afterwards, so any number of threads may hold and walk one. Fields are
// set by the static create functions (never null when the parser builds them) and read by the
// visitors (lumgen::expr::gen::ExprVisitor); acceptGenerator throws gen::NoExprVisitor for a
// generator that is not one.
//
// hasHighPrecedence and requiresParentheses serve the code generator's choice of parentheses: an
// operand of a binary operator is written in parentheses when it requires them and does not have
// high precedence; the operand of a unary operator whenever it requires them.

/// A node with a numeric value.
class ArithExpression : public util::SharedForThisEnabled<ArithExpression>, public lumutil::gen::Generatable {
public:
    ArithExpression(const ArithExpression&) = delete;
    ArithExpression& operator=(const ArithExpression&) = delete;
    ~ArithExpression() override;

    void acceptGenerator(lumutil::gen::Generator& generator) override = 0;
    virtual bool hasHighPrecedence() const;
    virtual bool requiresParentheses() const = 0;

protected:
    ArithExpression() = default;
};

using ArithExpressionPtr = std::shared_ptr<ArithExpression>;

/// A node with two arithmetic operands, left (lhs) and right (rhs) in text order.
class BinaryArithExpression : public ArithExpression {
public:
    ~BinaryArithExpression() override;
    bool requiresParentheses() const override;

    const ArithExpressionPtr& lhs() const { return lhs_; }
    const ArithExpressionPtr& rhs() const { return rhs_; }

protected:
    BinaryArithExpression(ArithExpressionPtr lhs, ArithExpressionPtr rhs);

private:
    const ArithExpressionPtr lhs_;
    const ArithExpressionPtr rhs_;
};

/// lhs + rhs
class AddExpression : public BinaryArithExpression {
public:
    static std::shared_ptr<AddExpression> create(ArithExpressionPtr lhs, ArithExpressionPtr rhs);
    ~AddExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;

private:
    using BinaryArithExpression::BinaryArithExpression;
};

/// lhs - rhs
class SubExpression : public BinaryArithExpression {
public:
    static std::shared_ptr<SubExpression> create(ArithExpressionPtr lhs, ArithExpressionPtr rhs);
    ~SubExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;

private:
    using BinaryArithExpression::BinaryArithExpression;
};

/// lhs * rhs
class MultExpression : public BinaryArithExpression {
public:
    static std::shared_ptr<MultExpression> create(ArithExpressionPtr lhs, ArithExpressionPtr rhs);
    ~MultExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    bool hasHighPrecedence() const override;

private:
    using BinaryArithExpression::BinaryArithExpression;
};

/// lhs / rhs
class DivExpression : public BinaryArithExpression {
public:
    static std::shared_ptr<DivExpression> create(ArithExpressionPtr lhs, ArithExpressionPtr rhs);
    ~DivExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    bool hasHighPrecedence() const override;

private:
    using BinaryArithExpression::BinaryArithExpression;
};

/// lhs % rhs
class ModExpression : public BinaryArithExpression {
public:
    static std::shared_ptr<ModExpression> create(ArithExpressionPtr lhs, ArithExpressionPtr rhs);
    ~ModExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    bool hasHighPrecedence() const override;

private:
    using BinaryArithExpression::BinaryArithExpression;
};

/// - operand
class UnaryMinusExpression : public ArithExpression {
public:
    static std::shared_ptr<UnaryMinusExpression> create(ArithExpressionPtr operand);
    ~UnaryMinusExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    bool requiresParentheses() const override;

    const ArithExpressionPtr& operand() const { return operand_; }

private:
    explicit UnaryMinusExpression(ArithExpressionPtr operand);

    const ArithExpressionPtr operand_;
};

/// The value of a variable: a variable in scope, or the constant variable of a number
/// (lumgen::expr::model::Variable). The node keeps the variable alive.
class ArithVariableExpression : public ArithExpression {
public:
    static std::shared_ptr<ArithVariableExpression> create(std::shared_ptr<lumgen::model::Variable> variable);
    ~ArithVariableExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    bool hasHighPrecedence() const override;
    bool requiresParentheses() const override;

    const std::shared_ptr<lumgen::model::Variable>& variable() const { return variable_; }

private:
    explicit ArithVariableExpression(std::shared_ptr<lumgen::model::Variable> variable);

    const std::shared_ptr<lumgen::model::Variable> variable_;
};

} // namespace model
} // namespace expr
} // namespace lumgen
