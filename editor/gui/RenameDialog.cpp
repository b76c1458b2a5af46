/*
 * Asks for a single name: the field, prefilled and fully selected, stands above centred OK and
 * Cancel, and OK follows the validator on every change. Callers read name() once the dialog is
 * accepted.
 */
#include <editor/gui/RenameDialog.h>

#include <QDialogButtonBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace wirebench {
namespace gui {

RenameDialog::RenameDialog(QWidget* parent, bool isNew, const QString& name, QValidator* validator)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint), lineEdit_(new QLineEdit(this)),
      buttonBox_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    // Only the window icon differs between a new and an existing name.
    setWindowIcon(QIcon(isNew ? QStringLiteral(":/wirebench_lib/icons/newprogram16.png")
                              : QStringLiteral(":/wirebench_lib/icons/rename_program16.png")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lineEdit_);
    layout->addWidget(buttonBox_);
    if (validator) {
        // The name field becomes the validator's parent, so the validator is deleted with it.
        validator->setParent(lineEdit_);
        lineEdit_->setValidator(validator);
    }
    lineEdit_->setText(name);
    buttonBox_->setCenterButtons(true);
    // setText ran before the connection below, so OK gets its first state from this direct call.
    on_lineEdit_textChanged(name);
    connect(lineEdit_, &QLineEdit::textChanged, this, &RenameDialog::on_lineEdit_textChanged);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setFixedSize(layout->sizeHint().width() + 100, layout->sizeHint().height() + 10);
    // Selected so that typing replaces the old name at once.
    lineEdit_->selectAll();
}

RenameDialog::~RenameDialog() = default;

QString RenameDialog::name() const { return lineEdit_->text(); }

void RenameDialog::on_lineEdit_textChanged(const QString&) {
    buttonBox_->button(QDialogButtonBox::Ok)->setEnabled(lineEdit_->hasAcceptableInput());
}

} // namespace gui
} // namespace wirebench
