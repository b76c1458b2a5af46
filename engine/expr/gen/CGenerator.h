#pragma once

#include <engine/expr/gen/ExprVisitor.h>

#include <lumutil/Exception.h>
#include <lumutil/gen/GeneratedText.h>

#include <memory>
#include <string>

namespace lumgen {
namespace gen {
namespace session {
class CodegenSession;
} // namespace session
} // namespace gen
namespace model {
class Variable;
} // namespace model

namespace expr {
namespace gen {

/// Thrown by CGenerator for a variable of a condition that generated code cannot read. The message
/// is the reason followed by the variable's name: " (variable "<name>")".
class UnsupportedConditionVariable : public util::Exception {
public:
    UnsupportedConditionVariable(const std::string& reason, const std::string& variableName);
    UnsupportedConditionVariable(const UnsupportedConditionVariable&) = default;
    ~UnsupportedConditionVariable() override;

    const std::string& variableName() const { return variableName_; }

private:
    std::string variableName_;
};

/// Turns the expression tree of one transition condition into the text of one C expression, without
/// line breaks: the root accepts the generator, and generatedText is the text. One generator serves
/// one condition.
///
/// A binary operator stands between its operands with one blank on each side, a unary one directly
/// before its operand. An operand of an arithmetic operator, of "&&" or of "||" is put in parentheses
/// when it requires them and does not have high precedence, and the right operand of "*", "/" and
/// "%" also when it is itself a product, quotient or remainder; the operand of unary "-" when it
/// requires them; the operand of "!" when it requires them or is a comparison; comparison operands
/// never. A remainder of operands that are not both of integer types is written as "fmod(a, b)",
/// since C has no "%" for floating-point values (usesMath then tells that the file needs math.h).
///
/// Variables become what the generated program keeps: a global variable (or the unit that reads or
/// writes it) the prefixed identifier of its port in the session; an output interface the value of
/// the port of the edge that feeds it, or its constant value when nothing feeds it; a constant its
/// value as C text (a truth value as 1 or 0, a negative number in parentheses). Every other
/// variable makes the visit throw UnsupportedConditionVariable, so no condition is ever written with
/// an operand missing: an input interface ("Transition conditions must not depend on the value of
/// input interfaces!"), a state variable ("Code generation for transition conditions involving state
/// variables is not implemented yet."), an output interface fed by an edge without port ("Unable to
/// replace expression "<connector>": no port is assigned to the respective connector!") and a
/// global variable without port in the session.
class CGenerator : public lumutil::gen::TextGenerator, public ExprVisitor {
public:
    explicit CGenerator(std::shared_ptr<lumgen::gen::session::CodegenSession> session);
    ~CGenerator() override;

    /// Whether the text calls a function of math.h.
    bool usesMath() const { return usesMath_; }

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
    void
    visitBooleanVariableExpression(const std::shared_ptr<model::BooleanVariableExpression>& expression) override;
    void visitLessExpression(const std::shared_ptr<model::LessExpression>& expression) override;
    void visitLessEqualExpression(const std::shared_ptr<model::LessEqualExpression>& expression) override;
    void visitGreaterExpression(const std::shared_ptr<model::GreaterExpression>& expression) override;
    void visitGreaterEqualExpression(const std::shared_ptr<model::GreaterEqualExpression>& expression) override;
    void visitEqualExpression(const std::shared_ptr<model::EqualExpression>& expression) override;
    void visitInequalExpression(const std::shared_ptr<model::InequalExpression>& expression) override;

private:
    template <class Node>
    void writeBinary(const Node& node, const char* op, bool guardRightProduct);
    template <class Node>
    void writeComparison(const Node& node, const char* op);
    template <class Node>
    void writeOperand(const std::shared_ptr<Node>& operand, bool parenthesised);
    /// The C text of a variable of the condition (see the class).
    std::string variableText(lumgen::model::Variable& variable);

    std::shared_ptr<lumgen::gen::session::CodegenSession> session_;
    bool usesMath_ = false;
};

} // namespace gen
} // namespace expr
} // namespace lumgen
