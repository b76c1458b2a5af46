/*
 * Builds the taken-name list once, from the project's global variable names, and an anchored form
 * of the engine's name expression; each typed text is then judged against both.
 */
#include <editor/variablemanager/NameValidator.h>

#include <editor/project/Project.h>

#include <engine/model/GlobalVariable.h>

namespace wirebench {
namespace variablemanager {

NameValidator::NameValidator(project::Project* project, const project::GlobalVariablePtr& variable, QObject* parent)
    : QValidator(parent), taken_(project->globalVariableNames()),
      expression_(QStringLiteral("^%1$").arg(
          QString::fromStdString(lumgen::model::GlobalVariable::nameValidatorExpression))) {
    // Without this the edited variable's own unchanged name would count as taken.
    if (variable)
        taken_.removeAll(variable->name());
}

NameValidator::~NameValidator() = default;

QValidator::State NameValidator::validate(QString& input, int&) const {
    if (taken_.contains(input) || !expression_.match(input).hasMatch())
        return Intermediate;
    return Acceptable;
}

} // namespace variablemanager
} // namespace wirebench
