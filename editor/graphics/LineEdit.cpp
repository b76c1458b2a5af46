/*
 * Edits its text in place in the scene. focusInEvent starts an edit: the full text, z raised to
 * editingZ, the global edit actions unbound. focusOutEvent ends it: a changed text is committed or
 * rejected and restored, the actions are bound again, the text is elided and the z restored.
 * on_nameChanged follows the document, taking what was typed into text_ and calling textEdited;
 * elide and focusInEvent disconnect it while they rewrite the document themselves.
 */
#include <editor/graphics/LineEdit.h>

#include <editor/Actions.h>

#include <lumutil/Log.h>

#include <QBrush>
#include <QFocusEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace wirebench {
namespace graphics {

namespace {

constexpr double editingZ = 20.0;

} // namespace

LineEdit::LineEdit(QGraphicsItem* parent, const QString& text)
    : QGraphicsTextItem(parent), editing_(false), multiLine_(false), savedZ_(0), startText_(text), text_(text),
      maximumWidth_(-1.0) {
    document()->setPlainText(text_);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    // A faded parent does not fade the text, which stays fully opaque.
    setFlag(ItemIgnoresParentOpacity);
    setOpacity(1.0);
    connect(document(), &QTextDocument::contentsChanged, this, &LineEdit::on_nameChanged);
}

bool LineEdit::isAcceptable() { return true; }

void LineEdit::reject() {
    lumutil::Log::singleton() << "The value " << '"' << text_.toStdString() << '"' << " is not acceptable." << '\n';
}

void LineEdit::restore() {
    text_ = startText_;
    elide();
}

void LineEdit::textEdited(const QString&) {}

void LineEdit::setText(const QString& text) {
    // Both values are set, so a later restore returns to this text.
    startText_ = text;
    text_ = text;
    elide();
}

void LineEdit::setMaximumWidth(double width) {
    maximumWidth_ = width;
    elide();
}

void LineEdit::setMultiLine(bool multiLine) { multiLine_ = multiLine; }

void LineEdit::elide() {
    shownText_ = text_;
    // This write is not disconnected: the document then equals text_, which on_nameChanged
    // ignores.
    document()->setPlainText(text_);
    setTextWidth(-1);
    if (maximumWidth_ < 0)
        return;
    // The shortened candidates written below would otherwise be taken as typed text.
    disconnect(document(), &QTextDocument::contentsChanged, this, &LineEdit::on_nameChanged);
    QString candidate = text_ + "...";
    // Each round drops one more character of the text before the "...".
    while (document()->idealWidth() > maximumWidth_ - 4 && candidate.size() > 3) {
        candidate.chop(4);
        candidate += "...";
        shownText_ = candidate;
        document()->setPlainText(candidate);
    }
    connect(document(), &QTextDocument::contentsChanged, this, &LineEdit::on_nameChanged);
    setTextWidth(std::min(maximumWidth_, document()->idealWidth()));
}

void LineEdit::on_nameChanged() {
    const QString typed = document()->toPlainText();
    // The shortened form in shownText_ is not a user edit and is ignored.
    if (typed != text_ && typed != shownText_) {
        text_ = typed;
        textEdited(text_);
    }
}

void LineEdit::focusInEvent(QFocusEvent* event) {
    // Focus coming back with the window or from a popup is not a new edit, so startText_ and z
    // stay as they are.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Unlimited width, so the full text is not wrapped to the eliding width while edited.
    setTextWidth(-1);
    Actions::singleton().unbindEditActions();
    startText_ = text_;
    disconnect(document(), &QTextDocument::contentsChanged, this, &LineEdit::on_nameChanged);
    // The shortened form is replaced by the full text without this being taken for typing.
    document()->setPlainText(text_);
    connect(document(), &QTextDocument::contentsChanged, this, &LineEdit::on_nameChanged);
    savedZ_ = static_cast<int>(zValue());
    setZValue(editingZ);
    editing_ = true;
    QGraphicsTextItem::focusInEvent(event);
}

void LineEdit::focusOutEvent(QFocusEvent* event) {
    // startText_ is the text at the start of the edit, so an unchanged text commits nothing.
    if (startText_ != text_) {
        if (isAcceptable()) {
            commit();
        } else {
            reject();
            restore();
        }
    }
    Actions::singleton().bindEditActions();
    elide();
    setZValue(savedZ_);
    editing_ = false;
    QGraphicsTextItem::focusOutEvent(event);
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // In single-line mode clearFocus then runs focusOutEvent with text_ equal to startText_,
        // so nothing is committed.
        restore();
        if (multiLine_)
            QGraphicsTextItem::keyPressEvent(event);
        else
            clearFocus();
        return;
    // Single-line: Enter ends the edit through the focus loss, which commits a changed text.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (multiLine_)
            QGraphicsTextItem::keyPressEvent(event);
        else
            clearFocus();
        return;
    default:
        QGraphicsTextItem::keyPressEvent(event);
        return;
    }
}

void LineEdit::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    // A double click selects the whole text instead of a word, and the base class never sees the
    // event.
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::Document);
    setTextCursor(cursor);
    event->accept();
}

void LineEdit::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    if (editing_) {
        painter->setPen(QPen(Qt::white));
        painter->setBrush(QBrush(QColor(240, 240, 255), Qt::SolidPattern));
        painter->drawRect(boundingRect());
    } else if (hasFocus()) {
        // Focus that arrived without starting an edit (window or popup reason) is given up here.
        clearFocus();
    }
    // A text layout throws its shaped glyphs away after each drawing unless told to keep them: shaping the text
    // again on every repaint of a large diagram costs more than drawing it. The glyphs kept are the very ones that
    // shaping gives, and a change of the text lays its block out anew.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (QTextLayout* layout = block.layout(); layout && !layout->cacheEnabled())
            layout->setCacheEnabled(true);
    QGraphicsTextItem::paint(painter, option, widget);
}

} // namespace graphics
} // namespace wirebench
