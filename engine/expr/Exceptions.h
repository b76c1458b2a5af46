#pragma once

#include <lumutil/Exception.h>

#include <string>

namespace lumgen {
namespace expr {

/// Base of the errors of the condition language: raised while a condition is turned into an
/// expression tree, never by a finished tree.
class Exception : public util::Exception {
public:
    explicit Exception(const std::string& message);
    Exception(const Exception&) = default;
    ~Exception() override;
};

/// A condition names a variable that neither of its scopes holds.
class CouldNotResolveVariableException : public Exception {
public:
    explicit CouldNotResolveVariableException(const std::string& variableName);
    CouldNotResolveVariableException(const CouldNotResolveVariableException&) = default;
    ~CouldNotResolveVariableException() override;
};

/// A condition uses a variable whose type does not fit where it stands.
class TypeMismatchException : public Exception {
public:
    TypeMismatchException();
    TypeMismatchException(const TypeMismatchException&) = default;
    ~TypeMismatchException() override;
};

namespace gen {

/// An expression was asked to accept a generator that is not an ExprVisitor.
class NoExprVisitor : public util::Exception {
public:
    NoExprVisitor();
    NoExprVisitor(const NoExprVisitor&) = default;
    ~NoExprVisitor() override;
};

} // namespace gen
} // namespace expr
} // namespace lumgen
