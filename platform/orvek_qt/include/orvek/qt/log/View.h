#pragma once

#include <QAction>
#include <QPlainTextEdit>
#include <QPointer>

namespace orvek {
namespace qt {
namespace log {

class Log;

/// A read-only text view of a Log. It follows new entries while it shows the last line, and its
/// context menu offers, after the text edit's own entries (copy, select all), the checkable "Show
/// &verbose messages" (the log's debug and verbose entries, hidden by default) and the help action set
/// with setHelpAction.
class View : public QPlainTextEdit {
    Q_OBJECT

public:
    /// A view of `log` (none: an empty document of its own until setLog).
    explicit View(Log* log = nullptr, QWidget* parent = nullptr);
    ~View() override;

    /// Shows another log; the view does not own it.
    void setLog(Log* log);
    Log* log() const { return log_; }

    /// The action added to the context menu (none: no entry); the view does not own it.
    void setHelpAction(QAction* action);
    QAction* helpAction() const { return helpAction_; }

    /// The context menu's "Show &verbose messages": checked while the log shows its debug and verbose entries.
    QAction* verboseAction() const { return verboseAction_; }

public slots:
    void translate();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void on_log_entryAdded();

    QPointer<Log> log_;
    QPointer<QAction> helpAction_;
    QAction* verboseAction_;
    QMetaObject::Connection entryConnection_;
    bool following_ = true;
};

} // namespace log
} // namespace qt
} // namespace orvek
