/*
 * Builds the read-only constant variable of a literal, whose type is taken from its variable type
 * and can never be reselected.
 */
#include <engine/expr/model/Variable.h>

namespace lumgen {
namespace expr {
namespace model {

// A null variable type gives an empty type pointer rather than being dereferenced.
Variable::Variable(const std::shared_ptr<lumgen::model::VariableType>& variableType)
    : lumgen::model::Variable(variableType, variableType ? variableType->getType() : lumgen::model::TypePtr(),
                              lumgen::model::VariableType::ReadOnly) {}

std::shared_ptr<Variable> Variable::create(const std::shared_ptr<lumgen::model::VariableType>& variableType) {
    return std::shared_ptr<Variable>(new Variable(variableType));
}

Variable::~Variable() = default;

bool Variable::canSelectType() const { return false; }

} // namespace model
} // namespace expr
} // namespace lumgen
