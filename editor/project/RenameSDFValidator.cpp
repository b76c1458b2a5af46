/*
 * Accepts subprogram names for renaming; every rejected text is Intermediate, including one that
 * is in use, "nop", starts with "-" or has a blank at either end.
 */
#include <editor/project/RenameSDFValidator.h>

#include <QRegularExpression>

namespace wirebench {
namespace project {

RenameSDFValidator::RenameSDFValidator(QObject* parent) : QValidator(parent) {}

RenameSDFValidator::~RenameSDFValidator() = default;

QValidator::State RenameSDFValidator::validate(QString& input, int&) const {
    if (names.contains(input) || input == QLatin1String("nop") || input.startsWith(QLatin1Char('-')) ||
        input.startsWith(QLatin1Char(' ')) || input.endsWith(QLatin1Char(' ')))
        return Intermediate;
    // Compiled once and shared by all calls; the "+" also makes an empty text Intermediate.
    static const QRegularExpression allowed(QStringLiteral("^[a-z|A-Z|0-9| |#|_|-]+$"));
    return allowed.match(input).hasMatch() ? Acceptable : Intermediate;
}

} // namespace project
} // namespace wirebench
