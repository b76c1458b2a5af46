#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QValidator;

namespace wirebench {
namespace gui {

/// The modal dialog that asks for the name and the type of a new global variable: a name field, the
/// types "float", "pose", "string" and "floatvector" (the first chosen) and OK, which is enabled exactly
/// while the name field holds acceptable input.
class CreateVariableDialog : public QDialog {
    Q_OBJECT

public:
    /// The validator (may be null: then any text is acceptable) becomes the name field's, its child.
    CreateVariableDialog(QWidget* parent, QValidator* validator);
    ~CreateVariableDialog() override;

    QString name() const;
    QString type() const;
    QLineEdit* lineEdit() const { return lineEdit_; }
    QComboBox* typeBox() const { return typeBox_; }
    QDialogButtonBox* buttonBox() const { return buttonBox_; }

public slots:
    /// Enables OK exactly when the name is acceptable.
    void on_lineEdit_textChanged();

private:
    QLineEdit* lineEdit_;
    QComboBox* typeBox_;
    QDialogButtonBox* buttonBox_;
};

} // namespace gui
} // namespace wirebench
