#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLineEdit;
class QValidator;

namespace wirebench {
namespace gui {

/// The modal dialog that asks for one name: a name field and OK, which is enabled exactly while the
/// field holds input the validator accepts. Its caller sets the title.
class RenameDialog : public QDialog {
    Q_OBJECT

public:
    /// `isNew`: the name is that of a new item (another window icon). The validator becomes the name
    /// field's, its child.
    RenameDialog(QWidget* parent, bool isNew, const QString& name, QValidator* validator);
    ~RenameDialog() override;

    QString name() const;
    QLineEdit* lineEdit() const { return lineEdit_; }
    QDialogButtonBox* buttonBox() const { return buttonBox_; }

public slots:
    /// Enables OK exactly when the name is acceptable.
    void on_lineEdit_textChanged(const QString& text);

private:
    QLineEdit* lineEdit_;
    QDialogButtonBox* buttonBox_;
};

} // namespace gui
} // namespace wirebench
