/*
 * A read-only, unwrapped text view that shows a Log document directly. It scrolls to each new
 * entry while the user stays at the bottom. Its context menu adds a checkable action that switches
 * the log between showing Debug and above and showing Note and above, plus an optional help
 * action.
 */
#include <orvek/qt/log/View.h>

#include <orvek/qt/Menu.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

namespace orvek {
namespace qt {
namespace log {

View::View(Log* log, QWidget* parent) : QPlainTextEdit(parent), verboseAction_(new QAction(this)) {
    verboseAction_->setCheckable(true);
    connect(verboseAction_, &QAction::toggled, this, [this](bool on) {
        // log_ is checked because the action exists whether or not a log is set.
        if (log_)
            log_->setLowestShownVerbosity(on ? Log::Debug : Log::Note);
    });
    connect(&translation::Manager::singleton(), &translation::Manager::languageChanged, this, &View::translate);
    translate();
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The view follows new entries while its last line is in sight.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { following_ = value == verticalScrollBar()->maximum(); });
    if (log)
        setLog(log);
}

View::~View() = default;

void View::setLog(Log* log) {
    // The previous log's connection is dropped, so only the current log's entries drive scrolling.
    disconnect(entryConnection_);
    log_ = log;
    if (!log)
        return;
    setDocument(log);
    // The check box mirrors the log's current filter.
    verboseAction_->setChecked(log->lowestShownVerbosity() < Log::Note);
    entryConnection_ = connect(log, &Log::entryAdded, this, &View::on_log_entryAdded);
    // The cursor starts at the end, so the newest entries are in view.
    moveCursor(QTextCursor::End);
}

void View::setHelpAction(QAction* action) { helpAction_ = action; }

void View::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    if (log_) {
        menu->addSeparator();
        menu->addAction(verboseAction_);
    }
    if (helpAction_) {
        menu->addSeparator();
        menu->addAction(helpAction_);
    }
    execMenu(*menu, event->globalPos());
    // The menu is built anew for each event and deleted once execMenu returns.
    delete menu;
}

void View::translate() { verboseAction_->setText(tr("Show &verbose messages")); }

void View::on_log_entryAdded() {
    // following_ is updated by the scroll bar, so after the user scrolls up, new entries no longer
    // move the view.
    if (following_)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace log
} // namespace qt
} // namespace orvek
