#include <editor/componentlibrary/RenameDeviceValidator.h>

#include <QRegularExpression>

namespace wirebench {
namespace componentlibrary {

RenameDeviceValidator::RenameDeviceValidator(QObject* parent) : QValidator(parent) {}

RenameDeviceValidator::~RenameDeviceValidator() = default;

QValidator::State RenameDeviceValidator::validate(QString& input, int&) const {
    if (names.contains(input))
        return Intermediate;
    // The vertical bar is left out: it separates a type's id from a unit variant's name in help ids.
    static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z0-9 #_-]+$"));
    return allowed.match(input).hasMatch() ? Acceptable : Intermediate;
}

} // namespace componentlibrary
} // namespace wirebench
