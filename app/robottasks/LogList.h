#pragma once

#include <QListWidget>
#include <QString>

class QTimer;

namespace vanview {

/// The status list of the robot task pages: each step of their work is one line with an icon, the
/// newest line on top. A line of a step still running shows an animated cog, and a running step can
/// grow a row of progress dots (appendToLast). Lines are never removed; only the newest one changes.
///
/// Threads: GUI thread only.
class LogList : public QListWidget {
    Q_OBJECT
public:
    /// The levels of a line, with their icons.
    enum Level { Accept = 0, Info = 1, Warning = 2, Cancel = 3, Running = 4 };

    /// What addMessage shows: a level (any other value gives a line without icon) and a text.
    struct Message {
        int level = Info;
        QString text;
    };

    explicit LogList(QWidget* parent = nullptr);

    /// Adds a line on top and scrolls to it. Stops the cog of an earlier running line on its current
    /// frame; a Running line starts its own cog.
    void addMessage(const Message& message);
    /// Extends the newest line by `text` while it is shorter than 100 characters; a line of 100 or more
    /// loses every "...." instead (so a row of dots starts over). Nothing without a line.
    void appendToLast(const QString& text);
    /// The newest line's text; empty without a line.
    QString lastText() const;

    QSize sizeHint() const override;

public slots:
    /// Shows the running line's next cog frame.
    void on_runningTimer_timeout();

private:
    QTimer* runningTimer_;
    int cogFrame_ = 0;
    QListWidgetItem* lastItem_ = nullptr;
};

} // namespace vanview
