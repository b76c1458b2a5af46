#pragma once

#include <QGraphicsTextItem>
#include <QString>

namespace wirebench {
namespace graphics {

/// A text item that is edited where it is drawn: a click or its owner gives it the keyboard focus, which starts the
/// edit (full text, a light frame, z 20, the global edit shortcuts lent to it); losing the focus ends it, handing a
/// changed text to commit when isAcceptable agrees and otherwise reporting it (reject) and going back to the old
/// text. Enter ends the edit, Escape drops it; in multi-line mode both keep editing (Enter breaks the line). While
/// not edited, a text wider than the maximum width is shown shortened with "...".
///
/// Threads: GUI thread only.
class LineEdit : public QGraphicsTextItem {
    Q_OBJECT

public:
    LineEdit(QGraphicsItem* parent, const QString& text);

    /// Whether the current text may be committed; true here.
    virtual bool isAcceptable();
    /// Logs the refused text.
    virtual void reject();
    /// Hands the current text over.
    virtual void commit() = 0;
    /// Goes back to the text the edit started with.
    virtual void restore();
    /// Called after every change typed into the document; nothing here.
    virtual void textEdited(const QString& text);

    /// The value shown, which is also where a later restore goes back to.
    void setText(const QString& text);
    void setMaximumWidth(double width);
    void setMultiLine(bool multiLine);
    /// Shows the text, shortened with "..." to the maximum width when there is one.
    void elide();

    const QString& text() const { return text_; }
    const QString& shownText() const { return shownText_; }
    bool isEditing() const { return editing_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private slots:
    void on_nameChanged();

private:
    bool editing_;
    bool multiLine_;
    int savedZ_;
    QString startText_;
    QString text_;
    QString shownText_;
    double maximumWidth_;
};

} // namespace graphics
} // namespace wirebench
