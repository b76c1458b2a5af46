#pragma once

#include <engine/expr/model/ArithExpression.h>
#include <engine/expr/model/BooleanExpression.h>
#include <engine/expr/model/ConditionGrammar.h>
#include <engine/expr/model/Scope.h>

#include <lumutil/XmlString.h>

#include <memory>
#include <string>

namespace lumgen {
namespace model {
class Variable;
} // namespace model

namespace expr {
namespace model {

/// The parser of transition conditions: turns a condition's text into its expression tree while it
/// resolves every name against two scopes and checks its type. One stateless object, reached
/// through singleton; it may be used from several threads at once.
///
/// Names are looked up in the local scope first, then in the global scope. A name in a boolean
/// position must be of type "bool" or "float"; a name in arithmetic must be of one of "uint8",
/// "int8", "uint16", "int16", "uint32", "int32", "uint64", "int64", "float", "double" (the types'
/// current XML ids count). Numbers become constants of type "float" (written as they stand, a ","
/// included), the keywords constants of type "bool"; every literal gets its own constant.
class ExpressionParser {
public:
    static ExpressionParser& singleton();

    /// Called by the engine's start-up and shut-down; there is nothing to prepare or release.
    void init();
    void done();

    /// The condition's tree, or an empty pointer when the text (cut after its last character that
    /// is neither a blank nor a tab) exceeds maxConditionLength or maxConditionNesting or does not
    /// parse completely, or when a name cannot be resolved or is of the wrong type; the latter two
    /// are logged as a warning unless quiet.
    std::shared_ptr<BooleanExpression> parse(const util::XmlString& text, const Scope& globalScope,
                                             const Scope& localScope, bool quiet) const;

    /// The tree of a node of the condition grammar. Throws CouldNotResolveVariableException or
    /// TypeMismatchException; of two operands the right one is built first, so its error wins.
    std::shared_ptr<BooleanExpression> buildBooleanExpression(const ParseNode& node, const Scope& globalScope,
                                                              const Scope& localScope) const;
    /// The tree of a node of the arithmetic grammar; throws as buildBooleanExpression.
    std::shared_ptr<ArithExpression> buildArithExpression(const ParseNode& node, const Scope& globalScope,
                                                          const Scope& localScope) const;
    /// The variable of that name in the local scope, else in the global scope, else empty.
    std::shared_ptr<lumgen::model::Variable> resolveVariable(const std::string& name, const Scope& globalScope,
                                                             const Scope& localScope) const;

private:
    ExpressionParser() = default;
};

} // namespace model
} // namespace expr
} // namespace lumgen
