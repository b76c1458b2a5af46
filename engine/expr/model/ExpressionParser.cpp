/*
 * Turns a condition's text into a BooleanExpression tree in two passes. parseConditionTree checks
 * the text against the grammar and yields a ParseNode tree, and buildBooleanExpression then walks
 * that tree from the root, handing each comparison's operands to buildArithExpression. A node's
 * rule id selects the kind of expression to build, and for operators the node's text selects the
 * operation. Literals become fresh constants through constant, while names go through
 * typedVariable, which resolves them and checks their type's XML id against a list of allowed ids.
 */
#include <engine/expr/model/ExpressionParser.h>

#include <engine/expr/Exceptions.h>
#include <engine/expr/model/Variable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/VariableType.h>

#include <lumutil/Log.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace lumgen {
namespace expr {
namespace model {

namespace {

// These are the XML ids of the value types. Every number literal becomes a floatType constant and
// every keyword a boolType constant, and both ids also appear in typedVariable's allowed lists.
const char* const floatType = "float";
const char* const boolType = "bool";

/// The constant of a literal: a read-only variable over a nameless variable type whose initial
/// value is the text converted by the named type. A text the type refuses is logged by the
/// conversion and leaves the constant empty.
std::shared_ptr<lumgen::model::Variable> constant(const char* typeName, const std::string& text) {
    // The type is looked up by its XML id on every call. A missing definition is thrown as
    // Exception, which parse catches and logs like a name error unless quiet.
    const lumgen::model::TypePtr type = lumgen::model::TypeRegistry::singleton().getType(util::XmlString(typeName));
    if (!type)
        throw Exception(std::string("Data type \"") + typeName + "\" has not been defined in types.xml!");
    const auto variableType = lumgen::model::VariableType::create(type, std::string());
    // The text is converted by the same type the variable type carries, so it must already be in
    // that type's text form; this is why real literals have their "," replaced before they get
    // here.
    variableType->setInitialValue(type, util::XmlString(text));
    return Variable::create(variableType);
}

/// The named variable, or CouldNotResolveVariableException; its type's current XML id must be one
/// of the allowed ones, else TypeMismatchException.
std::shared_ptr<lumgen::model::Variable> typedVariable(const ExpressionParser& parser, const std::string& name,
                                                       const Scope& globalScope, const Scope& localScope,
                                                       std::initializer_list<const char*> allowedTypes) {
    auto variable = parser.resolveVariable(name, globalScope, localScope);
    if (!variable)
        throw CouldNotResolveVariableException(name);
    // A resolved variable that has no type counts as a type mismatch, not as an unresolved name.
    const lumgen::model::TypePtr& type = variable->getType();
    if (!type)
        throw TypeMismatchException();
    const util::XmlString& typeId = type->getXmlId(false);
    // Each allowed name is turned into an XmlString and compared with the type's current XML id. A
    // variable of type "int32" in a boolean position matches neither "bool" nor "float" and is
    // refused.
    if (std::none_of(allowedTypes.begin(), allowedTypes.end(),
                     [&typeId](const char* allowed) { return typeId == util::XmlString(allowed); }))
        throw TypeMismatchException();
    return variable;
}

// Guards every operand access. An operator node with fewer children than its arity gives
// std::invalid_argument naming the operator, instead of reading past the end.
const ParseNode& child(const ParseNode& node, std::size_t index) {
    if (index >= node.children.size())
        throw std::invalid_argument("The operator \"" + node.text + "\" of a condition tree lacks an operand.");
    return node.children[index];
}

// Marked noreturn so both build functions can end on it after their switch without a return
// statement.
[[noreturn]] void malformed(const ParseNode& node) {
    throw std::invalid_argument("Unexpected node \"" + node.text + "\" (rule " + std::to_string(node.id) +
                                ") in a condition tree.");
}

} // namespace

// A function-local static, so the object is made on the first call and the language synchronises
// that initialisation.
ExpressionParser& ExpressionParser::singleton() {
    static ExpressionParser parser;
    return parser;
}

void ExpressionParser::init() {}

void ExpressionParser::done() {}

std::shared_ptr<BooleanExpression> ExpressionParser::parse(const util::XmlString& text, const Scope& globalScope,
                                                           const Scope& localScope, bool quiet) const {
    std::string condition = text.toStdString();
    // Trailing blanks and tabs are cut because the grammar skips whitespace before tokens but not
    // after the last one, so "a && b \t" would not parse completely; other trailing whitespace,
    // such as a line feed, stays and makes the parse fail. For an empty or all-blank text nothing
    // is found, npos + 1 wraps to 0, the string is emptied, and the grammar refuses it.
    condition.erase(condition.find_last_not_of(" \t") + 1);

    ParseNode root;
    // A grammar failure, or a refused length or nesting, gives an empty result without any log
    // line, whatever quiet is.
    if (!parseConditionTree(condition, root))
        return std::shared_ptr<BooleanExpression>();
    try {
        // Only what is caught as Exception is logged and turned into an empty result; any other
        // exception leaves parse.
        return buildBooleanExpression(root, globalScope, localScope);
    } catch (const Exception& error) {
        if (!quiet)
            lumutil::Log::singleton() << lumutil::Log::Warning << error.what() << '\n';
        return std::shared_ptr<BooleanExpression>();
    }
}

std::shared_ptr<BooleanExpression> ExpressionParser::buildBooleanExpression(const ParseNode& node,
                                                                            const Scope& globalScope,
                                                                            const Scope& localScope) const {
    // The two grammars' rule ids overlap (BooleanLiteralRule and IntegerLiteralRule are both 1),
    // so an id means something only together with the function reading it. The switch from boolean
    // to arithmetic ids happens at the comparison operator.
    switch (node.id) {
    case BooleanLiteralRule:
        // The keyword is mapped to "1" or "0", the text handed to the bool type's conversion.
        return BooleanVariableExpression::create(constant(boolType, node.text == "true" ? "1" : "0"));
    case BooleanPrimaryRule:
        // A node with this id is taken as a "!" whose only child is its operand.
        return NotExpression::create(buildBooleanExpression(child(node, 0), globalScope, localScope));
    case ConjunctionRule:
    case DisjunctionRule: {
        auto rhs = buildBooleanExpression(child(node, 1), globalScope, localScope);
        auto lhs = buildBooleanExpression(child(node, 0), globalScope, localScope);
        if (node.id == ConjunctionRule)
            return AndExpression::create(std::move(lhs), std::move(rhs));
        return OrExpression::create(std::move(lhs), std::move(rhs));
    }
    // The comparison's root carries the operator text, and its two children are arithmetic trees.
    // An operator text outside the six falls through to malformed.
    case ComparisonOperatorRule: {
        auto rhs = buildArithExpression(child(node, 1), globalScope, localScope);
        auto lhs = buildArithExpression(child(node, 0), globalScope, localScope);
        if (node.text == "<")
            return LessExpression::create(std::move(lhs), std::move(rhs));
        if (node.text == "<=")
            return LessEqualExpression::create(std::move(lhs), std::move(rhs));
        if (node.text == ">")
            return GreaterExpression::create(std::move(lhs), std::move(rhs));
        if (node.text == ">=")
            return GreaterEqualExpression::create(std::move(lhs), std::move(rhs));
        if (node.text == "==")
            return EqualExpression::create(std::move(lhs), std::move(rhs));
        if (node.text == "!=")
            return InequalExpression::create(std::move(lhs), std::move(rhs));
        break;
    }
    case BooleanIdentifierRule:
        // A float is accepted wherever a boolean name is expected, as is a bool.
        return BooleanVariableExpression::create(
            typedVariable(*this, node.text, globalScope, localScope, {boolType, floatType}));
    default:
        break;
    }
    malformed(node);
}

std::shared_ptr<ArithExpression> ExpressionParser::buildArithExpression(const ParseNode& node,
                                                                        const Scope& globalScope,
                                                                        const Scope& localScope) const {
    switch (node.id) {
    case IntegerLiteralRule:
        return ArithVariableExpression::create(constant(floatType, node.text));
    case RealLiteralRule: {
        // The language takes "," as a decimal separator too; the value's text form knows only ".".
        std::string text = node.text;
        // For "3,5" the constant is made from "3.5".
        std::replace(text.begin(), text.end(), ',', '.');
        return ArithVariableExpression::create(constant(floatType, text));
    }
    // A node with a factor id is taken as a unary "-" whose only child is its operand.
    case IntegerFactorRule:
    case RealFactorRule:
        return UnaryMinusExpression::create(buildArithExpression(child(node, 0), globalScope, localScope));
    // Term and expression nodes alike are binary operators, and the node text, not the id, picks
    // the operation. A chain groups from the left, so "8-2-1" arrives as "-"("-"(8,2),1) and
    // becomes Sub(Sub(8,2),1), worth 5.
    case IntegerTermRule:
    case RealTermRule:
    case IntegerExpressionRule:
    case RealExpressionRule: {
        auto rhs = buildArithExpression(child(node, 1), globalScope, localScope);
        auto lhs = buildArithExpression(child(node, 0), globalScope, localScope);
        if (node.text == "*")
            return MultExpression::create(std::move(lhs), std::move(rhs));
        if (node.text == "/")
            return DivExpression::create(std::move(lhs), std::move(rhs));
        if (node.text == "%")
            return ModExpression::create(std::move(lhs), std::move(rhs));
        if (node.text == "+")
            return AddExpression::create(std::move(lhs), std::move(rhs));
        if (node.text == "-")
            return SubExpression::create(std::move(lhs), std::move(rhs));
        break;
    }
    case IdentifierRule:
        // Any of the integer widths, float or double may stand in arithmetic; "bool" may not.
        return ArithVariableExpression::create(typedVariable(
            *this, node.text, globalScope, localScope,
            {"uint8", "int8", "uint16", "int16", "uint32", "int32", "uint64", "int64", floatType, "double"}));
    default:
        break;
    }
    malformed(node);
}

std::shared_ptr<lumgen::model::Variable> ExpressionParser::resolveVariable(const std::string& name,
                                                                           const Scope& globalScope,
                                                                           const Scope& localScope) const {
    // An empty result from the local scope is not an error and passes the lookup on to the global
    // scope. If both are empty, the caller gets empty and typedVariable throws.
    if (auto variable = localScope.findVariable(name))
        return variable;
    return globalScope.findVariable(name);
}

} // namespace model
} // namespace expr
} // namespace lumgen
