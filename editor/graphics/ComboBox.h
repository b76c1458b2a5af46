#pragma once

#include <QComboBox>
#include <QGraphicsTextItem>
#include <QPointer>
#include <QString>

namespace wirebench {
namespace graphics {

/// A text item that offers a choice where it is drawn: a press opens a drop-down list (filled by populate) over
/// the view at the item's place; a different entry chosen there is handed to commit when isAcceptable agrees and
/// otherwise reported (reject) and dropped. The list closes on a choice, when it loses the focus without a press
/// inside it, when the mouse leaves it before its popup opened, and when the item moves. A text wider than the
/// maximum width is shown shortened with "...".
///
/// Threads: GUI thread only.
class ComboBox : public QGraphicsTextItem {
    Q_OBJECT

public:
    /// The drop-down list with its closing rules.
    class MyComboBox : public QComboBox {
    public:
        explicit MyComboBox(ComboBox* owner);

    protected:
        void mousePressEvent(QMouseEvent* event) override;
        void focusOutEvent(QFocusEvent* event) override;
        void leaveEvent(QEvent* event) override;
        void showPopup() override;

    private:
        ComboBox* owner_;
        bool pressed_;
        bool popupShown_;
    };

    ComboBox(QGraphicsItem* parent, const QString& text, bool editable);
    ~ComboBox() override;

    virtual bool isAcceptable();
    /// Logs the refused choice.
    virtual void reject();
    virtual void commit() = 0;
    virtual void restore();
    /// Fills the list.
    virtual void populate() = 0;

    void setText(const QString& text);
    void setMaximumWidth(double width);
    void elide();

    const QString& text() const { return text_; }
    QComboBox* comboBox() const { return comboBox_.data(); }

public slots:
    void on_comboBox_activated(const QString& text);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    /// Hides the popup and the list and stops listening to it.
    void closeList();
    /// Makes the entry of the current value current; populates first when allowed and there is none.
    void selectCurrent(bool populateIfMissing);

    QString startText_;
    QString text_;
    double maximumWidth_;
    /// Owned; while open it is also a child of the view, which may delete it first.
    QPointer<MyComboBox> comboBox_;
};

} // namespace graphics
} // namespace wirebench
