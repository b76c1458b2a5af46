/*
 * Shows progress messages newest first, each with an icon for its level. A Running message gets a
 * cog icon that alternates between two frames every 500 ms until the next message arrives.
 * appendToLast changes only the newest item, which is also the only item the timer touches.
 */
#include <app/gui/LogList.h>

#include <QTimer>

namespace vanview {

void initResources();

LogList::LogList(QWidget* parent) : QListWidget(parent), runningTimer_(new QTimer(this)) {
    // Called before the icons are loaded from their resource paths.
    initResources();
    accept_ = QIcon(QStringLiteral(":/images/accept.png"));
    info_ = QIcon(QStringLiteral(":/images/info.png"));
    warning_ = QIcon(QStringLiteral(":/images/warning.png"));
    cancel_ = QIcon(QStringLiteral(":/images/cancel.png"));
    cog_[0] = QIcon(QStringLiteral(":/images/cog0.png"));
    cog_[1] = QIcon(QStringLiteral(":/images/cog1.png"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(true);
    runningTimer_->setInterval(500);
    runningTimer_->setSingleShot(false);
    connect(runningTimer_, &QTimer::timeout, this, &LogList::on_runningTimer_timeout);
}

LogList::~LogList() = default;

QIcon LogList::icon(int level) const {
    switch (level) {
    case Accept:
        return accept_;
    case Info:
        return info_;
    case Warning:
        return warning_;
    case Cancel:
        return cancel_;
    case Running:
        return cog_[0];
    default:
        // Unknown levels get an empty icon rather than failing.
        return QIcon();
    }
}

void LogList::addMessage(const Message& message) {
    // A new message always stops the previous animation; the old item keeps whichever cog frame it
    // last showed.
    runningTimer_->stop();
    lastItem_ = new QListWidgetItem(message.text);
    lastItem_->setIcon(icon(message.level));
    if (message.level == Running) {
        cogFrame_ = 0;
        runningTimer_->start();
    }
    insertItem(0, lastItem_);
    scrollToItem(lastItem_);
}

void LogList::appendToLast(const QString& text) {
    if (!lastItem_)
        return;
    const QString current = lastItem_->text();
    // Below 100 characters the text is appended. At 100 or more every "...." is removed instead,
    // and the new text is dropped.
    if (current.size() < 100)
        lastItem_->setText(current + text);
    else
        lastItem_->setText(QString(current).remove(QStringLiteral("....")));
}

void LogList::on_runningTimer_timeout() {
    // Toggles between frames 0 and 1.
    cogFrame_ = (cogFrame_ + 1) % 2;
    if (lastItem_)
        lastItem_->setIcon(cog_[cogFrame_]);
}

// A fixed preferred size of 300 by 150; layouts may still resize it.
QSize LogList::sizeHint() const { return QSize(300, 150); }

} // namespace vanview
