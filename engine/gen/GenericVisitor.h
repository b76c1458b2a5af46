#pragma once

#include <memory>

namespace lumgen {

class CodeTemplate;

namespace model {
class Type;
class Variable;
} // namespace model

namespace gen {

namespace build {
class Platform;
} // namespace build

/// The visitor interface of code templates, platforms, types and variables. A model object's
/// acceptGenerator casts the generator to it and throws NoGenericVisitor when that fails.
class GenericVisitor {
public:
    virtual void visitCodeTemplate(const std::shared_ptr<CodeTemplate>& codeTemplate) = 0;
    virtual void visitPlatform(const std::shared_ptr<build::Platform>& platform) = 0;
    virtual void visitType(const std::shared_ptr<model::Type>& type) = 0;
    virtual void visitVariable(const std::shared_ptr<model::Variable>& variable) = 0;
    virtual ~GenericVisitor();
};

} // namespace gen
} // namespace lumgen
