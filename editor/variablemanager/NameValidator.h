#pragma once

#include <editor/project/GlobalVariable.h>

#include <QRegularExpression>
#include <QStringList>
#include <QValidator>

namespace wirebench {
namespace project {
class Project;
} // namespace project

namespace variablemanager {

/// The rule for global-variable names: one or more ASCII letters or underscores, then ASCII letters,
/// digits or underscores (the engine's nameValidatorExpression), and no name another global variable of
/// the project has. The edited variable's own name is not taken; without an edited variable every
/// existing name is. Text that breaks the rule is Intermediate, never Invalid, so anything can be typed
/// and only an acceptable name is committed.
class NameValidator : public QValidator {
    Q_OBJECT

public:
    NameValidator(project::Project* project, const project::GlobalVariablePtr& variable, QObject* parent);
    ~NameValidator() override;

    State validate(QString& input, int& position) const override;

private:
    QStringList taken_;
    QRegularExpression expression_;
};

} // namespace variablemanager
} // namespace wirebench
