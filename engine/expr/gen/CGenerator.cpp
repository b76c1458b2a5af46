/*
 * Writes one condition's expression tree as a single C expression by visiting its nodes
 * depth-first, left operand before right, each visit appending to the generator's buffer. The
 * arithmetic, boolean and comparison visits share writeBinary, writeComparison and writeOperand,
 * which decide the parentheses around each child before making it accept this generator. Leaf
 * visits go through variableText, which turns a variable into text using the session's ports,
 * serialization ids and prefix, or throws UnsupportedConditionVariable. The only state besides the
 * buffer is usesMath_, which a floating-point remainder sets and which stays set for the
 * generator's lifetime.
 */
#include <engine/expr/gen/CGenerator.h>

#include <engine/expr/model/ArithExpression.h>
#include <engine/expr/model/BooleanExpression.h>
#include <engine/gen/CTypes.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/GlobalVariablePort.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Port.h>
#include <engine/sdf/SpecialActorTypes.h>
#include <engine/sdf/gen/Expressions.h>
#include <engine/sdf/gen/session/PortMappingSession.h>

#include <set>
#include <type_traits>

namespace lumgen {
namespace expr {
namespace gen {

using lumgen::gen::session::CodegenSession;

// The name is kept apart from the message so that a caller can read it without parsing the text.
UnsupportedConditionVariable::UnsupportedConditionVariable(const std::string& reason,
                                                           const std::string& variableName)
    : util::Exception(reason + " (variable \"" + variableName + "\")"), variableName_(variableName) {}

UnsupportedConditionVariable::~UnsupportedConditionVariable() = default;

namespace {

// Actor type ids against which variableText tells an input interface from an output interface.
const char* const inputInterfaceType = "Orvek GmbH Input Interface";
const char* const outputInterfaceType = "Orvek GmbH Output Interface";

// Two overloads with one rule, because arithmetic and boolean nodes have no common base that
// declares these queries.
bool needsParentheses(const model::ArithExpression& operand) {
    return operand.requiresParentheses() && !operand.hasHighPrecedence();
}

bool needsParentheses(const model::BooleanExpression& operand) {
    return operand.requiresParentheses() && !operand.hasHighPrecedence();
}

// Guards a right operand under "*", "/" or "%". For a / (b * c), writing a / b * c would compute
// (a / b) * c, since C groups these operators from the left.
bool isProduct(const model::ArithExpression& operand) {
    return dynamic_cast<const model::MultExpression*>(&operand) ||
           dynamic_cast<const model::DivExpression*>(&operand) || dynamic_cast<const model::ModExpression*>(&operand);
}

/// Whether every variable of the arithmetic tree has an integer type (literals are "float").
bool isIntegral(const model::ArithExpression& expression) {
    // Compared with the type's XML id as written by getXmlId(false).
    static const std::set<std::string> integers{"uint8", "int8", "uint16", "int16", "uint32",
                                                "int32", "uint64", "int64", "int",   "uint"};
    if (const auto* leaf = dynamic_cast<const model::ArithVariableExpression*>(&expression)) {
        // A leaf without a variable, or whose variable has no type, counts as non-integral. This
        // makes a remainder over it become fmod.
        const auto& type = leaf->variable() ? leaf->variable()->getType() : nullptr;
        return type && integers.count(type->getXmlId(false).toStdString()) != 0;
    }
    if (const auto* binary = dynamic_cast<const model::BinaryArithExpression*>(&expression))
        return isIntegral(*binary->lhs()) && isIntegral(*binary->rhs());
    if (const auto* negation = dynamic_cast<const model::UnaryMinusExpression*>(&expression))
        return isIntegral(*negation->operand());
    // Any other node class, such as a literal's constant, is non-integral. So x % 2 is written as
    // fmod(x, 2).
    return false;
}

/// The name by which a condition names the variable: an interface connector by its unit's name.
std::string nameOf(const lumgen::model::Variable& variable) {
    // Checked in this order: a global variable by its own name, then a connector by its unit's
    // name. A connector without a unit falls back to getVarName.
    if (const auto* global = dynamic_cast<const lumgen::model::GlobalVariable*>(&variable))
        return global->getVarName();
    if (const auto* connector = dynamic_cast<const sdf::Connector*>(&variable))
        if (const auto unit = connector->getActor())
            return unit->getName().toStdString();
    return variable.getVarName();
}

// name is the key of the port lookup; shownName is only the name reported in the exception.
std::string globalText(CodegenSession& session, const std::string& name, const std::string& shownName) {
    const auto port = session.getGlobalVariablePort(name);
    if (!port)
        throw UnsupportedConditionVariable("The global variable \"" + name +
                                               "\" has no port in this code generation run!",
                                           shownName);
    return session.prefix() + port->getIdentifier(session.serializationIds());
}

/// A constant's text; a negative number in parentheses, so that no operator runs into its sign.
std::string constantText(const lumgen::model::Variable& variable) {
    // Example: -3 gives "(-3)", so "a - -3" is written "a - (-3)" and never yields the token "--".
    // An empty text stays empty.
    std::string text = lumgen::gen::cValueText(variable.read());
    if (!text.empty() && text.front() == '-')
        text = "(" + text + ")";
    return text;
}

} // namespace

// The session must be non-null, since variableText dereferences it on every leaf.
CGenerator::CGenerator(std::shared_ptr<CodegenSession> session) : session_(std::move(session)) {}

CGenerator::~CGenerator() = default;

template <class Node>
void CGenerator::writeOperand(const std::shared_ptr<Node>& operand, bool parenthesised) {
    if (parenthesised)
        buffer() << "(";
    operand->acceptGenerator(*this);
    if (parenthesised)
        buffer() << ")";
}

template <class Node>
void CGenerator::writeBinary(const Node& node, const char* op, bool guardRightProduct) {
    writeOperand(node.lhs(), needsParentheses(*node.lhs()));
    buffer() << " " << op << " ";
    bool right = needsParentheses(*node.rhs());
    if constexpr (std::is_base_of_v<model::ArithExpression, Node>)
        right = right || (guardRightProduct && isProduct(*node.rhs()));
    writeOperand(node.rhs(), right);
}

template <class Node>
void CGenerator::writeComparison(const Node& node, const char* op) {
    writeOperand(node.lhs(), false);
    buffer() << " " << op << " ";
    writeOperand(node.rhs(), false);
}

void CGenerator::visitAddExpression(const std::shared_ptr<model::AddExpression>& e) { writeBinary(*e, "+", false); }
void CGenerator::visitSubExpression(const std::shared_ptr<model::SubExpression>& e) { writeBinary(*e, "-", false); }
void CGenerator::visitMultExpression(const std::shared_ptr<model::MultExpression>& e) { writeBinary(*e, "*", true); }
void CGenerator::visitDivExpression(const std::shared_ptr<model::DivExpression>& e) { writeBinary(*e, "/", true); }

void CGenerator::visitModExpression(const std::shared_ptr<model::ModExpression>& e) {
    // "%" only when both sides are of integer types. Otherwise the remainder is written with fmod,
    // and usesMath_ is set.
    if (isIntegral(*e->lhs()) && isIntegral(*e->rhs())) {
        writeBinary(*e, "%", true);
        return;
    }
    // The operands are whole expressions between the function's parentheses.
    usesMath_ = true;
    // The call's own parentheses and comma already delimit the operands.
    buffer() << "fmod(";
    writeOperand(e->lhs(), false);
    buffer() << ", ";
    writeOperand(e->rhs(), false);
    buffer() << ")";
}

void CGenerator::visitUnaryMinusExpression(const std::shared_ptr<model::UnaryMinusExpression>& e) {
    buffer() << "-";
    // Example: a negated sum becomes "-(a + b)"; a bare variable stays "-x".
    writeOperand(e->operand(), e->operand()->requiresParentheses());
}

void CGenerator::visitArithVariableExpression(const std::shared_ptr<model::ArithVariableExpression>& e) {
    buffer() << variableText(*e->variable());
}

void CGenerator::visitAndExpression(const std::shared_ptr<model::AndExpression>& e) { writeBinary(*e, "&&", false); }
void CGenerator::visitOrExpression(const std::shared_ptr<model::OrExpression>& e) { writeBinary(*e, "||", false); }

void CGenerator::visitNotExpression(const std::shared_ptr<model::NotExpression>& e) {
    buffer() << "!";
    // A comparison is parenthesised because "!" binds tighter than a comparison in C: "!a < b"
    // would mean "(!a) < b".
    const bool comparison = dynamic_cast<const model::ComparisonExpression*>(e->operand().get()) != nullptr;
    writeOperand(e->operand(), e->operand()->requiresParentheses() || comparison);
}

void CGenerator::visitBooleanVariableExpression(const std::shared_ptr<model::BooleanVariableExpression>& e) {
    buffer() << variableText(*e->variable());
}

void CGenerator::visitLessExpression(const std::shared_ptr<model::LessExpression>& e) { writeComparison(*e, "<"); }
void CGenerator::visitLessEqualExpression(const std::shared_ptr<model::LessEqualExpression>& e) {
    writeComparison(*e, "<=");
}
void CGenerator::visitGreaterExpression(const std::shared_ptr<model::GreaterExpression>& e) {
    writeComparison(*e, ">");
}
void CGenerator::visitGreaterEqualExpression(const std::shared_ptr<model::GreaterEqualExpression>& e) {
    writeComparison(*e, ">=");
}
void CGenerator::visitEqualExpression(const std::shared_ptr<model::EqualExpression>& e) { writeComparison(*e, "=="); }
void CGenerator::visitInequalExpression(const std::shared_ptr<model::InequalExpression>& e) {
    writeComparison(*e, "!=");
}

// Global variables are resolved first, then connectors by their unit's actor type, then state
// variables. Whatever remains is written as a constant.
std::string CGenerator::variableText(lumgen::model::Variable& variable) {
    CodegenSession& session = *session_;
    const std::string name = nameOf(variable);
    if (dynamic_cast<const lumgen::model::GlobalVariable*>(&variable))
        return globalText(session, name, name);

    if (auto* connector = dynamic_cast<sdf::Connector*>(&variable)) {
        const auto unit = connector->getActor();
        // A connector without a unit, or whose type is not registered, gets an empty id and so
        // matches neither interface type.
        const auto type = unit ? sdf::ActorTypeRegistry::singleton().getType(unit->getTypeId()) : nullptr;
        const util::XmlString typeId = type ? type->getXmlId() : util::XmlString();
        if (sdf::isGlobalVariableType(typeId))
            return globalText(session, unit->getName().toStdString(), name);
        if (typeId == util::XmlString(inputInterfaceType))
            throw UnsupportedConditionVariable(
                "Transition conditions must not depend on the value of input interfaces!", name);
        if (typeId == util::XmlString(outputInterfaceType)) {
            // An unfed output interface is written as its own constant value.
            if (connector->getNumConnectedEdges() == 0)
                return constantText(*connector);
            // Only the port of the first connected edge is used.
            const auto port = session.portMapping().getPort(*connector->getConnectedEdgesBegin());
            if (!port)
                throw UnsupportedConditionVariable(
                    "Unable to replace expression \"" +
                        connector->getIdentifier(session.serializationIds()) +
                        "\": no port is assigned to the respective connector!",
                    name);
            return sdf::gen::portExpression(session, *port);
        }
    }
    if (dynamic_cast<const sdf::StateVariable*>(&variable))
        throw UnsupportedConditionVariable(
            "Code generation for transition conditions involving state variables is not implemented yet.", name);
    // Reached by every variable not handled above, including connectors of other unit types. Its
    // current value is written as a C literal.
    return constantText(variable);
}

} // namespace gen
} // namespace expr
} // namespace lumgen
