/*
 * Asks for a name and a type for a new variable. The name field and a box of four type names stand
 * in a form above centred OK and Cancel; OK follows the validator on every text change. Callers
 * read name() and type() once the dialog is accepted.
 */
#include <editor/gui/CreateVariableDialog.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace wirebench {
namespace gui {

CreateVariableDialog::CreateVariableDialog(QWidget* parent, QValidator* validator)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint), lineEdit_(new QLineEdit(this)), typeBox_(new QComboBox(this)),
      buttonBox_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    // Drops the window's context help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/wirebench_lib/icons/rename_program16.png")));
    typeBox_->addItems({QStringLiteral("float"), QStringLiteral("pose"), QStringLiteral("string"),
                        QStringLiteral("floatvector")});
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Name"), lineEdit_);
    form->addRow(tr("Type"), typeBox_);
    layout->addLayout(form);
    buttonBox_->setCenterButtons(true);
    layout->addWidget(buttonBox_);
    if (validator) {
        // The name field becomes the validator's parent, so the validator is deleted with it.
        validator->setParent(lineEdit_);
        lineEdit_->setValidator(validator);
    }
    connect(lineEdit_, &QLineEdit::textChanged, this, &CreateVariableDialog::on_lineEdit_textChanged);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fixed at the layout's size hint plus 100 pixels in width and 10 in height.
    setFixedSize(layout->sizeHint().width() + 100, layout->sizeHint().height() + 10);
    // An empty field emits no textChanged, so OK gets its first state here.
    on_lineEdit_textChanged();
    lineEdit_->selectAll();
}

CreateVariableDialog::~CreateVariableDialog() = default;

QString CreateVariableDialog::name() const { return lineEdit_->text(); }

QString CreateVariableDialog::type() const { return typeBox_->currentText(); }

void CreateVariableDialog::on_lineEdit_textChanged() {
    // Without a validator any text counts as acceptable, so OK stays enabled.
    buttonBox_->button(QDialogButtonBox::Ok)->setEnabled(lineEdit_->hasAcceptableInput());
}

} // namespace gui
} // namespace wirebench
