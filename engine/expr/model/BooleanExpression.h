#pragma once

#include <engine/expr/model/ArithExpression.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/gen/Generator.h>

#include <memory>

namespace lumgen {
namespace model {
class Variable;
} // namespace model

namespace expr {
namespace model {

// The boolean half of a condition's expression tree: the root of every condition, with arithmetic
// nodes only below comparisons. Immutable like the arithmetic nodes (see ArithExpression.h).

/// A node with a truth value.
class BooleanExpression : public util::SharedForThisEnabled<BooleanExpression>, public lumutil::gen::Generatable {
public:
    BooleanExpression(const BooleanExpression&) = delete;
    BooleanExpression& operator=(const BooleanExpression&) = delete;
    ~BooleanExpression() override;

    void acceptGenerator(lumutil::gen::Generator& generator) override = 0;
    virtual bool hasHighPrecedence() const;
    virtual bool requiresParentheses() const = 0;

protected:
    BooleanExpression() = default;
};

using BooleanExpressionPtr = std::shared_ptr<BooleanExpression>;

/// A node with two boolean operands, left (lhs) and right (rhs) in text order.
class BinaryBooleanExpression : public BooleanExpression {
public:
    ~BinaryBooleanExpression() override;
    bool requiresParentheses() const override;

    const BooleanExpressionPtr& lhs() const { return lhs_; }
    const BooleanExpressionPtr& rhs() const { return rhs_; }

protected:
    BinaryBooleanExpression(BooleanExpressionPtr lhs, BooleanExpressionPtr rhs);

private:
    const BooleanExpressionPtr lhs_;
    const BooleanExpressionPtr rhs_;
};

/// lhs && rhs
class AndExpression : public BinaryBooleanExpression {
public:
    static std::shared_ptr<AndExpression> create(BooleanExpressionPtr lhs, BooleanExpressionPtr rhs);
    ~AndExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    bool hasHighPrecedence() const override;

private:
    using BinaryBooleanExpression::BinaryBooleanExpression;
};

/// lhs || rhs
class OrExpression : public BinaryBooleanExpression {
public:
    static std::shared_ptr<OrExpression> create(BooleanExpressionPtr lhs, BooleanExpressionPtr rhs);
    ~OrExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;

private:
    using BinaryBooleanExpression::BinaryBooleanExpression;
};

/// ! operand
class NotExpression : public BooleanExpression {
public:
    static std::shared_ptr<NotExpression> create(BooleanExpressionPtr operand);
    ~NotExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    bool requiresParentheses() const override;

    const BooleanExpressionPtr& operand() const { return operand_; }

private:
    explicit NotExpression(BooleanExpressionPtr operand);

    const BooleanExpressionPtr operand_;
};

/// The value of a variable taken as a truth value: a variable in scope, or the constant variable of
/// the keyword "true" or "false" (lumgen::expr::model::Variable). The node keeps the variable alive.
class BooleanVariableExpression : public BooleanExpression {
public:
    static std::shared_ptr<BooleanVariableExpression> create(std::shared_ptr<lumgen::model::Variable> variable);
    ~BooleanVariableExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    bool hasHighPrecedence() const override;
    bool requiresParentheses() const override;

    const std::shared_ptr<lumgen::model::Variable>& variable() const { return variable_; }

private:
    explicit BooleanVariableExpression(std::shared_ptr<lumgen::model::Variable> variable);

    const std::shared_ptr<lumgen::model::Variable> variable_;
};

/// A comparison of two arithmetic operands, left (lhs) and right (rhs) in text order.
class ComparisonExpression : public BooleanExpression {
public:
    ~ComparisonExpression() override;
    bool requiresParentheses() const override;

    const ArithExpressionPtr& lhs() const { return lhs_; }
    const ArithExpressionPtr& rhs() const { return rhs_; }

protected:
    ComparisonExpression(ArithExpressionPtr lhs, ArithExpressionPtr rhs);

private:
    const ArithExpressionPtr lhs_;
    const ArithExpressionPtr rhs_;
};

/// lhs < rhs
class LessExpression : public ComparisonExpression {
public:
    static std::shared_ptr<LessExpression> create(ArithExpressionPtr lhs, ArithExpressionPtr rhs);
    ~LessExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;

private:
    using ComparisonExpression::ComparisonExpression;
};

/// lhs <= rhs
class LessEqualExpression : public ComparisonExpression {
public:
    static std::shared_ptr<LessEqualExpression> create(ArithExpressionPtr lhs, ArithExpressionPtr rhs);
    ~LessEqualExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;

private:
    using ComparisonExpression::ComparisonExpression;
};

/// lhs > rhs
class GreaterExpression : public ComparisonExpression {
public:
    static std::shared_ptr<GreaterExpression> create(ArithExpressionPtr lhs, ArithExpressionPtr rhs);
    ~GreaterExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;

private:
    using ComparisonExpression::ComparisonExpression;
};

/// lhs >= rhs
class GreaterEqualExpression : public ComparisonExpression {
public:
    static std::shared_ptr<GreaterEqualExpression> create(ArithExpressionPtr lhs, ArithExpressionPtr rhs);
    ~GreaterEqualExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;

private:
    using ComparisonExpression::ComparisonExpression;
};

/// lhs == rhs
class EqualExpression : public ComparisonExpression {
public:
    static std::shared_ptr<EqualExpression> create(ArithExpressionPtr lhs, ArithExpressionPtr rhs);
    ~EqualExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;

private:
    using ComparisonExpression::ComparisonExpression;
};

/// lhs != rhs
class InequalExpression : public ComparisonExpression {
public:
    static std::shared_ptr<InequalExpression> create(ArithExpressionPtr lhs, ArithExpressionPtr rhs);
    ~InequalExpression() override;
    void acceptGenerator(lumutil::gen::Generator& generator) override;

private:
    using ComparisonExpression::ComparisonExpression;
};

} // namespace model
} // namespace expr
} // namespace lumgen
