/*
 * Puts a QLabel above a QTextEdit set up for Lua source and relays the editor's textChanged as the
 * widget's own signal. setText blocks the editor's signals so that loading text by code is not
 * reported as a user edit.
 */
#include "LabeledCodeEdit.h"

#include "LuaHighlighter.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

namespace luascriptui {

LabeledCodeEdit::LabeledCodeEdit(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), edit_(new QTextEdit(this)) {
    QFont font(QStringLiteral("Courier"), 10);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    edit_->setFont(font);
    // A tab is four space widths of this font, e.g. 4 × 7.0 px = 28 px.
    edit_->setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    edit_->setAcceptRichText(false);
    edit_->setAcceptDrops(false);
    // The highlighter is parented to the document, which owns it and deletes it with itself.
    new orvek::lua::qt::LuaHighlighter(edit_->document());
    label_->setBuddy(edit_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addWidget(edit_, 1);
    connect(edit_, &QTextEdit::textChanged, this, &LabeledCodeEdit::textChanged);
}

LabeledCodeEdit::~LabeledCodeEdit() = default;

QString LabeledCodeEdit::text() const { return edit_->toPlainText(); }

void LabeledCodeEdit::setText(const QString& text) {
    const QSignalBlocker blocker(edit_);
    edit_->setPlainText(text);
}

void LabeledCodeEdit::setLabel(const QString& text) { label_->setText(text + QLatin1Char(':')); }

} // namespace luascriptui
