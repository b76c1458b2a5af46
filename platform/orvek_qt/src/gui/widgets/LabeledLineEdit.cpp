/*
 * Pairs the label row from LabeledWidget with a QLineEdit, passing text through and re-emitting
 * the edit's textChanged and editingFinished as this widget's own signals.
 */
#include <orvek/qt/gui/widgets/LabeledLineEdit.h>

#include <QLineEdit>

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

LabeledLineEdit::LabeledLineEdit(QWidget* parent) : LabeledWidget(parent), lineEdit_(new QLineEdit(this)) {
    lineEdit_->setObjectName(QStringLiteral("lineEdit"));
    setInput(lineEdit_);
    // Signal-to-signal connections, so no slot stands between the edit and listeners.
    connect(lineEdit_, &QLineEdit::textChanged, this, &LabeledLineEdit::textChanged);
    connect(lineEdit_, &QLineEdit::editingFinished, this, &LabeledLineEdit::editingFinished);
}

LabeledLineEdit::~LabeledLineEdit() = default;

QString LabeledLineEdit::text() const { return lineEdit_->text(); }

void LabeledLineEdit::setText(const QString& text) { lineEdit_->setText(text); }

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
