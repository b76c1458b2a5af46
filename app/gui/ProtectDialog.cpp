/*
 * Builds the password dialog for the active project and keeps its usable parts in step with that
 * project's password state. The constructor lays out the widgets, connects each field and button
 * to its slot and calls updateState once. Every slot that can change the password state ends with
 * updateState, which also refreshes the retype field's colour. The dialog stores no password: each
 * action fetches the manager's active project anew, and with no active project every action leaves
 * things as they are.
 */
#include <app/gui/ProtectDialog.h>

#include <editor/project/Manager.h>
#include <editor/project/Project.h>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vanview {

namespace {

// Every password field is made here so that all of them mask their input; the parent takes
// ownership through Qt's object tree.
QLineEdit* maskedEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

// The initializers run in the header's declaration order, which builds changeGroup_ before the
// edits and the button that take it as parent. Because they are its children, disabling the group
// in updateState disables all of them at once.
ProtectDialog::ProtectDialog(QWidget* parent)
    : QDialog(parent), statusLabel_(new QLabel(this)), passwordEdit_(maskedEdit(this)),
      changeGroup_(new QGroupBox(tr("Change password"), this)), newEdit_(maskedEdit(changeGroup_)),
      retypeEdit_(maskedEdit(changeGroup_)),
      clearPasswordButton_(new QPushButton(tr("Remove password protection."), changeGroup_)),
      buttonBox_(new QDialogButtonBox(QDialogButtonBox::Ok, this)) {
    auto* groupLayout = new QVBoxLayout(changeGroup_);
    auto* newRow = new QHBoxLayout();
    newRow->addWidget(new QLabel(tr("New") + QStringLiteral(":"), changeGroup_));
    newRow->addWidget(newEdit_);
    auto* retypeRow = new QHBoxLayout();
    retypeRow->addWidget(new QLabel(tr("Retype") + QStringLiteral(":"), changeGroup_));
    retypeRow->addWidget(retypeEdit_);
    groupLayout->addLayout(newRow);
    groupLayout->addLayout(retypeRow);
    groupLayout->addWidget(clearPasswordButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(statusLabel_);
    layout->addWidget(passwordEdit_);
    layout->addWidget(changeGroup_);
    layout->addWidget(buttonBox_);

    connect(passwordEdit_, &QLineEdit::editingFinished, this, &ProtectDialog::on_passwordEdit_editingFinished);
    connect(newEdit_, &QLineEdit::textChanged, this, &ProtectDialog::on_newEdit_textChanged);
    connect(retypeEdit_, &QLineEdit::textChanged, this, &ProtectDialog::on_retypeEdit_textChanged);
    connect(clearPasswordButton_, &QPushButton::clicked, this, &ProtectDialog::on_clearPasswordButton_clicked);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &ProtectDialog::on_accepted);
    // Sets the status text and the enabled parts before the dialog is first shown; without it the
    // label would stay empty and both inputs would be usable.
    updateState();
}

ProtectDialog::~ProtectDialog() = default;

wirebench::project::Project* ProtectDialog::project() {
    return wirebench::project::Manager::singleton().activeProject();
}

void ProtectDialog::updateState() {
    wirebench::project::Project* current = project();
    // A missing project counts as unprotected, so the change group is enabled, but its actions
    // then find no project and do nothing.
    const bool hasPassword = current && !current->password().isEmpty();
    const bool validated = current && current->passwordValidated();
    if (!hasPassword)
        statusLabel_->setText(tr("The project is unprotected."));
    else if (validated)
        statusLabel_->setText(tr("The project is protected. Password already successfully entered."));
    else
        statusLabel_->setText(tr("The project is protected. Enter password to edit protection settings."));
    // The password field and the change group are never usable at the same time. For example, a
    // protected project whose password is not yet validated gives mayChange false: the password
    // field is enabled and the group disabled. After validation it is the other way round.
    const bool mayChange = !hasPassword || validated;
    passwordEdit_->setEnabled(!mayChange);
    changeGroup_->setEnabled(mayChange);
    updateRetypeColour();
}

void ProtectDialog::updateRetypeColour() {
    // The field must be non-empty, so two empty fields show red.
    const bool matches = !retypeEdit_->text().isEmpty() && retypeEdit_->text() == newEdit_->text();
    QPalette palette = retypeEdit_->palette();
    palette.setColor(QPalette::Base, matches ? Qt::green : Qt::red);
    // The text is forced to black so that it stays readable on the green or red base under any
    // style.
    palette.setColor(QPalette::Text, Qt::black);
    retypeEdit_->setPalette(palette);
}

// editingFinished fires on Return or when focus leaves the field. updateState then reads
// passwordValidated, so a correct entry switches the dialog into its change state.
void ProtectDialog::on_passwordEdit_editingFinished() {
    if (wirebench::project::Project* current = project())
        current->validatePassword(passwordEdit_->text());
    updateState();
}

void ProtectDialog::on_newEdit_textChanged() { updateRetypeColour(); }

void ProtectDialog::on_retypeEdit_textChanged() { updateRetypeColour(); }

// An empty password is what updateState reads as unprotected. The new and retype fields are
// cleared so that a following Ok cannot set a password that was typed before.
void ProtectDialog::on_clearPasswordButton_clicked() {
    if (wirebench::project::Project* current = project())
        current->setPassword(QString());
    newEdit_->clear();
    retypeEdit_->clear();
    updateState();
}

void ProtectDialog::on_accepted() {
    wirebench::project::Project* current = project();
    // The enabled check stops Ok from replacing a password that was never entered. For example,
    // "abc" typed twice is set; "abc" against "ab" sets nothing. The dialog closes in both cases.
    if (current && changeGroup_->isEnabled() && !retypeEdit_->text().isEmpty() && retypeEdit_->text() == newEdit_->text())
        current->setPassword(retypeEdit_->text());
    accept();
}

} // namespace vanview
