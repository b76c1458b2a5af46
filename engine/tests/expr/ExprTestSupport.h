/*
 * Gives the expression tests a fixture and two printers. In SetUp, ExprTest registers the value
 * types and fills a global and a local MapScope with plain variables; parse then hands text and
 * both scopes to the ExpressionParser singleton. TreePrinter walks the resulting tree by double
 * dispatch: each node's acceptGenerator calls back the matching visit operation, which writes the
 * node and recurses into its children through the same printer, so the whole text is built in one
 * pass into one stream. printParseTree renders a ParseNode tree recursively, and tree() chains
 * parse and TreePrinter::print so tests can compare parses as strings.
 */
#pragma once

#include <engine/expr/gen/ExprVisitor.h>
#include <engine/expr/model/ArithExpression.h>
#include <engine/expr/model/BooleanExpression.h>
#include <engine/expr/model/ConditionGrammar.h>
#include <engine/expr/model/ExpressionParser.h>
#include <engine/expr/model/Scope.h>
#include <engine/expr/model/Variable.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/Variable.h>

#include <common/TypeList.h>

#include <lumutil/gen/Generator.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace lumgen {
namespace test {

/// Writes an expression tree in a canonical prefix form: "(op lhs rhs)" for binary nodes, "(neg x)"
/// and "(! x)" for unary ones, a variable in scope by its name and a constant as "#value:type". A
/// variable taken as a truth value is written in brackets: "[p]", "[#1:bool]". Implements only the
/// operations of the concrete classes.
class TreePrinter : public lumutil::gen::Generator, public expr::gen::ExprVisitor {
public:
    static std::string print(const std::shared_ptr<expr::model::BooleanExpression>& tree) {
        if (!tree)
            return "<none>";
        TreePrinter printer;
        // Dispatch starts at the root and each visit operation recurses, so on return out_ holds
        // the whole tree.
        tree->acceptGenerator(printer);
        return printer.out_.str();
    }

    // The binary operations differ only in their symbol. For example, an AddExpression with lhs
    // variable a and rhs a MultExpression of b and c is written "(+ a (* b c))".
    void visitAddExpression(const std::shared_ptr<expr::model::AddExpression>& e) override { binary("+", *e); }
    void visitSubExpression(const std::shared_ptr<expr::model::SubExpression>& e) override { binary("-", *e); }
    void visitMultExpression(const std::shared_ptr<expr::model::MultExpression>& e) override { binary("*", *e); }
    void visitDivExpression(const std::shared_ptr<expr::model::DivExpression>& e) override { binary("/", *e); }
    void visitModExpression(const std::shared_ptr<expr::model::ModExpression>& e) override { binary("%", *e); }
    // Unary nodes pass only their operand, so a negated a is written "(neg a)".
    void visitUnaryMinusExpression(const std::shared_ptr<expr::model::UnaryMinusExpression>& e) override {
        unary("neg", *e->operand());
    }
    void visitArithVariableExpression(const std::shared_ptr<expr::model::ArithVariableExpression>& e) override {
        variable(*e->variable());
    }
    void visitAndExpression(const std::shared_ptr<expr::model::AndExpression>& e) override { binary("&&", *e); }
    void visitOrExpression(const std::shared_ptr<expr::model::OrExpression>& e) override { binary("||", *e); }
    void visitNotExpression(const std::shared_ptr<expr::model::NotExpression>& e) override {
        unary("!", *e->operand());
    }
    // The brackets set a variable read as a truth value apart from one used as a number: p as a
    // condition prints "[p]", while a as an operand prints "a".
    void visitBooleanVariableExpression(const std::shared_ptr<expr::model::BooleanVariableExpression>& e) override {
        out_ << '[';
        variable(*e->variable());
        out_ << ']';
    }
    void visitLessExpression(const std::shared_ptr<expr::model::LessExpression>& e) override { binary("<", *e); }
    void visitLessEqualExpression(const std::shared_ptr<expr::model::LessEqualExpression>& e) override {
        binary("<=", *e);
    }
    void visitGreaterExpression(const std::shared_ptr<expr::model::GreaterExpression>& e) override {
        binary(">", *e);
    }
    void visitGreaterEqualExpression(const std::shared_ptr<expr::model::GreaterEqualExpression>& e) override {
        binary(">=", *e);
    }
    void visitEqualExpression(const std::shared_ptr<expr::model::EqualExpression>& e) override { binary("==", *e); }
    void visitInequalExpression(const std::shared_ptr<expr::model::InequalExpression>& e) override {
        binary("!=", *e);
    }

private:
    // Works for any node class with lhs() and rhs(). Children are visited left, then right, with
    // one space between them, so the text keeps the operands' order.
    template <class Node>
    void binary(const char* op, const Node& node) {
        out_ << '(' << op << ' ';
        node.lhs()->acceptGenerator(*this);
        out_ << ' ';
        node.rhs()->acceptGenerator(*this);
        out_ << ')';
    }
    template <class Operand>
    void unary(const char* op, Operand& operand) {
        out_ << '(' << op << ' ';
        operand.acceptGenerator(*this);
        out_ << ')';
    }
    // The constant class is tested first, and its value and type are written instead of a name.
    // Globals are written by the name GlobalVariable gives, and any other variable by its
    // getVarName.
    void variable(const model::Variable& variable) {
        if (dynamic_cast<const expr::model::Variable*>(&variable))
            out_ << '#' << variable.read().toString() << ':' << variable.getType()->getXmlId(false).toStdString();
        else if (auto* global = dynamic_cast<const model::GlobalVariable*>(&variable))
            out_ << global->getVarName();
        else
            out_ << variable.getVarName();
    }

    // Shared by every visit during one print call; nested visits append to it in traversal order.
    std::ostringstream out_;
};

/// Writes a parse tree as "text@id" with its children in parentheses.
inline std::string printParseTree(const expr::model::ParseNode& node) {
    // A leaf prints as just text@id. Children are joined by single spaces inside one pair of
    // parentheses, so a node "a" with id 3 and leaf children "b"@4 and "c"@5 prints "a@3(b@4
    // c@5)".
    std::string result = node.text + "@" + std::to_string(node.id);
    if (!node.children.empty()) {
        result += '(';
        for (std::size_t i = 0; i < node.children.size(); ++i)
            result += (i ? " " : "") + printParseTree(node.children[i]);
        result += ')';
    }
    return result;
}

/// The types of the system's type list, and two scopes of plain variables:
/// global a, b, c (int32), x (float), p, q, r (bool), and the names _, _9, A_b9, trueValue,
/// falsehood (int32); local l (uint8).
class ExprTest : public ::testing::Test {
protected:
    // TypeRegistry::done is called before the types are registered and again in TearDown, so each
    // test begins from the same registry call.
    void SetUp() override {
        model::TypeRegistry::done();
        // Each entry pairs a type name with a value text: "false" for bool, "" for string and "0"
        // for the rest.
        declareTypes({{"bool", "false"},
                      {"int8", "0"},
                      {"uint8", "0"},
                      {"int16", "0"},
                      {"uint16", "0"},
                      {"int32", "0"},
                      {"uint32", "0"},
                      {"int64", "0"},
                      {"uint64", "0"},
                      {"int", "0"},
                      {"uint", "0"},
                      {"float", "0"},
                      {"float32", "0"},
                      {"double", "0"},
                      {"string", ""}});
        // These names look like keywords or begin with underscores, so tests can check that they
        // still resolve as int32 variables.
        for (const char* name : {"a", "b", "c", "_", "_9", "A_b9", "trueValue", "falsehood"})
            declare(global, name, "int32");
        declare(global, "x", "float");
        for (const char* name : {"p", "q", "r"})
            declare(global, name, "bool");
        // l is the only variable in the local scope.
        declare(local, "l", "uint8");
    }
    // Resets the global-variable type state and the registry so that no declared type carries over
    // into the next test.
    void TearDown() override {
        model::GlobalVariableTypeHelper::reset();
        model::TypeRegistry::done();
    }

    // Looks the type up among the listed ones and stores a read-write variable under name. A
    // second declaration of the same name replaces the first in that scope. The variable is
    // returned so a test can compare it with what the parser resolved.
    static std::shared_ptr<model::Variable> declare(expr::model::MapScope& scope, const std::string& name,
                                                    const char* typeName) {
        const model::TypePtr type = listedType(typeName);
        auto variable = model::Variable::create(model::VariableType::create(type, name), type,
                                                model::VariableType::ReadWrite);
        scope.variables()[name] = variable;
        return variable;
    }

    // Both fixture scopes are passed, global first, and quiet is forwarded to the parser
    // unchanged.
    std::shared_ptr<expr::model::BooleanExpression> parse(const std::string& text, bool quiet = false) const {
        return expr::model::ExpressionParser::singleton().parse(util::XmlString(text), global, local, quiet);
    }
    std::string tree(const std::string& text) const { return TreePrinter::print(parse(text)); }

    // Filled in SetUp and kept for the whole test; tests may add more variables with declare.
    expr::model::MapScope global;
    expr::model::MapScope local;
};

} // namespace test
} // namespace lumgen
