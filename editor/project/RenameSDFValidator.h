#pragma once

#include <QStringList>
#include <QValidator>

namespace wirebench {
namespace project {

/// The rule for subprogram names: letters, digits, blanks, "#", "_", "-" and "|", not a name in use
/// (its user fills the list), not "nop", no leading "-" and no leading or trailing blank; all
/// comparisons case-sensitive. Text that breaks the rule is Intermediate, never Invalid, so anything can
/// be typed and only an acceptable name confirms the dialog.
class RenameSDFValidator : public QValidator {
    Q_OBJECT

public:
    explicit RenameSDFValidator(QObject* parent);
    ~RenameSDFValidator() override;

    State validate(QString& input, int& position) const override;

    /// The names in use.
    QStringList names;
};

} // namespace project
} // namespace wirebench
