#pragma once

#include <QIcon>
#include <QListWidget>
#include <QString>

class QTimer;

namespace vanview {

/// The status list of the robot task pages: one line with an icon per step of their work, the newest
/// on top. A line for a step that is still running shows a cog that turns (two pictures, 500 ms), and
/// the running step can grow a row of dots (appendToLast). Lines cannot be selected and wrap.
///
/// Threads: GUI thread only.
class LogList : public QListWidget {
    Q_OBJECT

public:
    /// The levels of a line and their icons; any other value gives a line without icon.
    enum Level { Accept = 0, Info = 1, Warning = 2, Cancel = 3, Running = 4 };

    /// One line to add.
    struct Message {
        int level;
        QString text;
    };

    explicit LogList(QWidget* parent = nullptr);
    ~LogList() override;

    /// Stops the cog of an earlier running line where it stands and adds the line on top (scrolled into
    /// view); a Running line starts the cog.
    void addMessage(const Message& message);
    /// Appends the text to the newest line while it has fewer than 100 characters; at 100 or more its
    /// runs of four dots are removed instead (and nothing is appended), so a row of dots starts over.
    /// Nothing before the first line.
    void appendToLast(const QString& text);

    /// The newest line; null before the first.
    QListWidgetItem* lastItem() const { return lastItem_; }
    /// The cog's timer (running while the newest line is a running one).
    QTimer* runningTimer() const { return runningTimer_; }
    /// The icon of a level (empty for an unknown one; the first cog picture for Running).
    QIcon icon(int level) const;
    /// The cog picture shown now (0 or 1).
    int cogFrame() const { return cogFrame_; }

    QSize sizeHint() const override;

public slots:
    /// Turns the cog of the newest line on by one picture.
    void on_runningTimer_timeout();

private:
    QTimer* runningTimer_;
    int cogFrame_ = 0;
    QListWidgetItem* lastItem_ = nullptr;
    QIcon accept_;
    QIcon info_;
    QIcon warning_;
    QIcon cancel_;
    QIcon cog_[2];
};

} // namespace vanview
