/*
 * Shows its value as scene text and lends a QComboBox widget for choosing it. A press parents
 * MyComboBox to the view, places it at the item, fills and shows it and connects textActivated;
 * closeList hides it and drops that connection. MyComboBox tracks whether a press or its popup
 * happened, so that focus loss or the mouse leaving closes the list only when the user has not
 * used it. A different choice goes through isAcceptable to commit, or to reject and restore.
 */
#include <editor/graphics/ComboBox.h>

#include <lumutil/Log.h>

#include <QDebug>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QTextDocument>

#include <algorithm>

namespace wirebench {
namespace graphics {

// ---- MyComboBox

ComboBox::MyComboBox::MyComboBox(ComboBox* owner)
    : QComboBox(nullptr), owner_(owner), pressed_(false), popupShown_(false) {}

void ComboBox::MyComboBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    QComboBox::mousePressEvent(event);
}

void ComboBox::MyComboBox::showPopup() {
    popupShown_ = true;
    QComboBox::showPopup();
}

void ComboBox::MyComboBox::focusOutEvent(QFocusEvent* event) {
    // Pressing inside the list can move the focus away while the list is in use, so a focus loss
    // that follows a press keeps it open.
    if (pressed_)
        return;
    popupShown_ = false;
    owner_->closeList();
    event->accept();
}

void ComboBox::MyComboBox::leaveEvent(QEvent*) {
    // pressed_ is cleared on every leave, so only the leave right after a press is spared.
    if (!popupShown_ && !pressed_)
        owner_->closeList();
    pressed_ = false;
}

// ---- ComboBox

ComboBox::ComboBox(QGraphicsItem* parent, const QString& text, bool editable)
    : QGraphicsTextItem(parent), startText_(text), text_(text), maximumWidth_(-1.0), comboBox_(new MyComboBox(this)) {
    comboBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    comboBox_->setInsertPolicy(QComboBox::InsertAlphabetically);
    comboBox_->setEditable(editable);
    setPlainText(text_);
    // The text item itself is neither edited, focused nor selected; only the widget takes input.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFlag(ItemIsFocusable, false);
    setFlag(ItemIsSelectable, false);
    // Moves are reported so that a move closes the open list.
    setFlag(ItemSendsGeometryChanges);
}

// comboBox_ is a QPointer: if the view already deleted it as its child, data() is null and the
// delete does nothing.
ComboBox::~ComboBox() { delete comboBox_.data(); }

bool ComboBox::isAcceptable() { return true; }

void ComboBox::reject() {
    lumutil::Log::singleton() << "The value " << '"' << text_.toStdString() << '"' << " is not acceptable." << '\n';
}

void ComboBox::restore() {
    text_ = startText_;
    elide();
    selectCurrent(true);
}

void ComboBox::setText(const QString& text) {
    // The previous value becomes the start, so a later restore goes back to it rather than to the
    // new text.
    startText_ = text_;
    text_ = text;
    elide();
    selectCurrent(true);
}

void ComboBox::setMaximumWidth(double width) {
    maximumWidth_ = width;
    elide();
}

void ComboBox::elide() {
    setPlainText(text_);
    setTextWidth(-1);
    if (maximumWidth_ < 0)
        return;
    // The loop measures the document, which holds text_ first; each round chops the "..." plus one
    // character, e.g. "abcdef..." becomes "abcde...", until it fits within the width less 4 or
    // only "..." is left.
    QString candidate = text_ + "...";
    while (document()->idealWidth() > maximumWidth_ - 4 && candidate.size() > 3) {
        candidate.chop(4);
        candidate += "...";
        setPlainText(candidate);
    }
    setTextWidth(std::min(maximumWidth_, document()->idealWidth()));
}

void ComboBox::selectCurrent(bool populateIfMissing) {
    if (!comboBox_)
        return;
    // Matches the entry text exactly and case-sensitively; -1 when missing, which setCurrentIndex
    // turns into no current entry.
    int found = comboBox_->findData(text_, Qt::DisplayRole, Qt::MatchCaseSensitive);
    if (found < 0 && populateIfMissing) {
        populate();
        found = comboBox_->findData(text_, Qt::DisplayRole, Qt::MatchCaseSensitive);
    }
    comboBox_->setCurrentIndex(found);
}

void ComboBox::closeList() {
    if (!comboBox_)
        return;
    comboBox_->hidePopup();
    // Without this, an activation while hidden would still reach on_comboBox_activated;
    // mousePressEvent connects again with UniqueConnection, so repeated presses add no duplicates.
    disconnect(comboBox_.data(), &QComboBox::textActivated, this,
               &ComboBox::on_comboBox_activated);
    comboBox_->hide();
}

void ComboBox::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (QWidget* viewport = event->widget()) {
        auto* view = qobject_cast<QGraphicsView*>(viewport->parentWidget());
        if (view && comboBox_) {
            comboBox_->setParent(view);
            const QPoint at = view->mapFromScene(scenePos());
            comboBox_->move(at.x(), at.y() + 1);
            comboBox_->show();
            // The list is refilled on every press; selectCurrent then does not populate a second
            // time.
            populate();
            selectCurrent(false);
            connect(comboBox_.data(), &QComboBox::textActivated, this,
                    &ComboBox::on_comboBox_activated, Qt::UniqueConnection);
        } else if (!view) {
            qDebug() << "No QGraphicsView widget!";
        }
    }
    QGraphicsTextItem::mousePressEvent(event);
}

void ComboBox::on_comboBox_activated(const QString& choice) {
    closeList();
    // The old value is kept before the choice replaces it, so a rejected choice restores to it.
    startText_ = text_;
    text_ = choice;
    if (startText_ != text_) {
        if (isAcceptable()) {
            commit();
        } else {
            reject();
            restore();
        }
    }
    elide();
}

QVariant ComboBox::itemChange(GraphicsItemChange change, const QVariant& value) {
    // Only reported because ItemSendsGeometryChanges is set in the constructor.
    if (change == ItemPositionHasChanged && scene() && !scene()->views().isEmpty() && comboBox_ &&
        comboBox_->isVisible()) {
        closeList();
        return value;
    }
    return QGraphicsTextItem::itemChange(change, value);
}

} // namespace graphics
} // namespace wirebench
