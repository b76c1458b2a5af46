#pragma once

#include <QStringList>
#include <QValidator>

namespace wirebench {
namespace componentlibrary {

/// The validator of a device's new name. A name in use (names, compared with case) is Intermediate; any
/// other name is Acceptable when it is one or more of the letters a to z and A to Z, the digits, the
/// blank, "#", "_" and "-", and Intermediate otherwise. It never answers Invalid, so that the user can
/// always go on typing; a dialog accepts only an Acceptable name.
class RenameDeviceValidator : public QValidator {
    Q_OBJECT

public:
    explicit RenameDeviceValidator(QObject* parent);
    ~RenameDeviceValidator() override;

    State validate(QString& input, int& position) const override;

    /// The names in use; empty unless set.
    QStringList names;
};

} // namespace componentlibrary
} // namespace wirebench
