/*
 * Defines the expression exceptions, each handing a fixed or name-built message to its base.
 * NoExprVisitor initialises util::Exception directly rather than going through expr::Exception.
 */
#include <engine/expr/Exceptions.h>

namespace lumgen {
namespace expr {

Exception::Exception(const std::string& message) : util::Exception(message) {}

Exception::~Exception() = default;

// For a variable named x the message reads: The variable "x", which was used as part of a
// transition condition, could not be resolved.
CouldNotResolveVariableException::CouldNotResolveVariableException(const std::string& variableName)
    : Exception("The variable \"" + variableName +
                "\", which was used as part of a transition condition, could not be resolved.") {}

CouldNotResolveVariableException::~CouldNotResolveVariableException() = default;

TypeMismatchException::TypeMismatchException() : Exception("Type mismatch.") {}

TypeMismatchException::~TypeMismatchException() = default;

namespace gen {

NoExprVisitor::NoExprVisitor() : util::Exception("Generator is not a ExprVisitor!") {}

NoExprVisitor::~NoExprVisitor() = default;

} // namespace gen
} // namespace expr
} // namespace lumgen
