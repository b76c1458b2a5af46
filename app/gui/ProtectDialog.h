#pragma once

#include <QDialog>

class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wirebench {
namespace project {
class Project;
} // namespace project
} // namespace wirebench

namespace vanview {

/// Protects the active project with a password, changes it or removes it. Without a password, or once
/// it was entered (or set) since the project was opened, the "Change password" group is usable: a new
/// password typed twice (the retype field turns green when both agree, red otherwise) is set with Ok;
/// "Remove password protection." removes it at once. A protected project whose password was not
/// entered yet offers only the password field. Every field masks what is typed.
///
/// The dialog works on the project manager's active project at the moment of each action, through
/// its password operations; it keeps nothing itself. Ok with an empty or differing retype field closes
/// it without a change.
class ProtectDialog : public QDialog {
    Q_OBJECT

public:
    explicit ProtectDialog(QWidget* parent);
    ~ProtectDialog() override;

    QLabel* statusLabel() const { return statusLabel_; }
    QLineEdit* passwordEdit() const { return passwordEdit_; }
    QGroupBox* changeGroup() const { return changeGroup_; }
    QLineEdit* newEdit() const { return newEdit_; }
    QLineEdit* retypeEdit() const { return retypeEdit_; }
    QPushButton* clearPasswordButton() const { return clearPasswordButton_; }
    QDialogButtonBox* buttonBox() const { return buttonBox_; }

    /// The status text and which parts are usable, from the active project's password state.
    void updateState();
    /// The retype field green while it is not empty and equals the new password, red otherwise.
    void updateRetypeColour();

public slots:
    void on_passwordEdit_editingFinished();
    void on_newEdit_textChanged();
    void on_retypeEdit_textChanged();
    void on_clearPasswordButton_clicked();
    void on_accepted();

private:
    static wirebench::project::Project* project();

    QLabel* statusLabel_;
    QLineEdit* passwordEdit_;
    QGroupBox* changeGroup_;
    QLineEdit* newEdit_;
    QLineEdit* retypeEdit_;
    QPushButton* clearPasswordButton_;
    QDialogButtonBox* buttonBox_;
};

} // namespace vanview
