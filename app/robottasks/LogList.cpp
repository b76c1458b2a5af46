/*
 * Shows robot task progress as a list that grows at the top. addMessage inserts an item with its
 * level's icon and keeps it as the newest; appendToLast and lastText work on that item, and a 500
 * ms timer flips a Running item between two cog icons. All lists share one static set of icons,
 * which each constructor loads again.
 */
#include <app/robottasks/LogList.h>
#include <app/robottasks/Resources.h>

#include <QIcon>
#include <QTimer>

namespace vanview {

namespace {

/// The icons of the levels Accept .. Cancel, then the two cog frames.
struct Icons {
    QIcon level[4];
    QIcon cog[2];
};

Icons& icons() {
    static Icons loaded;
    return loaded;
}

const int lineLimit = 100;

} // namespace

LogList::LogList(QWidget* parent) : QListWidget(parent), runningTimer_(new QTimer(this)) {
    initRobotTaskResources();
    Icons& all = icons();
    const char* const levelFiles[] = {":/images/accept.png", ":/images/info.png", ":/images/warning.png",
                                      ":/images/cancel.png"};
    for (int level = 0; level < 4; ++level)
        all.level[level] = QIcon(QString::fromLatin1(levelFiles[level]));
    all.cog[0] = QIcon(QStringLiteral(":/images/cog0.png"));
    all.cog[1] = QIcon(QStringLiteral(":/images/cog1.png"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(true);
    runningTimer_->setInterval(500);
    connect(runningTimer_, &QTimer::timeout, this, &LogList::on_runningTimer_timeout);
}

void LogList::addMessage(const Message& message) {
    // Stopping first freezes an earlier Running line on its current frame; only a new Running
    // message restarts the timer, at frame 0.
    runningTimer_->stop();
    lastItem_ = new QListWidgetItem(message.text);
    // The level indexes the icon array directly, so only levels 0 to 3 take this path.
    if (message.level >= Accept && message.level <= Cancel) {
        lastItem_->setIcon(icons().level[message.level]);
    } else if (message.level == Running) {
        cogFrame_ = 0;
        lastItem_->setIcon(icons().cog[0]);
        runningTimer_->start();
    }
    insertItem(0, lastItem_);
    scrollToItem(lastItem_);
}

void LogList::appendToLast(const QString& text) {
    if (!lastItem_)
        return;
    QString line = lastItem_->text();
    // For example, a 98-character line takes "...." and reaches 102 characters; the next call
    // drops every "...." and discards its own text.
    if (line.size() < lineLimit)
        line += text;
    else
        line.remove(QStringLiteral("...."));
    lastItem_->setText(line);
}

QString LogList::lastText() const { return lastItem_ ? lastItem_->text() : QString(); }

QSize LogList::sizeHint() const { return QSize(300, 150); }

void LogList::on_runningTimer_timeout() {
    cogFrame_ = (cogFrame_ + 1) % 2;
    if (lastItem_)
        lastItem_->setIcon(icons().cog[cogFrame_]);
}

} // namespace vanview
