#pragma once

#include <engine/model/Variable.h>

#include <memory>

namespace lumgen {
namespace expr {
namespace model {

/// The constant variable of a number or keyword in a condition: read-only, over a nameless
/// variable type whose initial value is the literal's value, which is also its value. Its type
/// cannot be selected.
class Variable : public lumgen::model::Variable {
public:
    /// A constant over the variable type, with that variable type's own type.
    static std::shared_ptr<Variable> create(const std::shared_ptr<lumgen::model::VariableType>& variableType);
    ~Variable() override;

    /// False: a constant keeps the type of its literal.
    bool canSelectType() const override;

private:
    explicit Variable(const std::shared_ptr<lumgen::model::VariableType>& variableType);
};

} // namespace model
} // namespace expr
} // namespace lumgen
