#include <orvek/qt/log/View.h>

#include <orvek/qt/Menu.h>
#include <orvek/qt/log/Log.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

namespace orvek {
namespace qt {
namespace log {

View::View(Log* log, QWidget* parent) : QPlainTextEdit(parent) {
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
    disconnect(entryConnection_);
    log_ = log;
    if (!log)
        return;
    setDocument(log);
    entryConnection_ = connect(log, &Log::entryAdded, this, &View::on_log_entryAdded);
    moveCursor(QTextCursor::End);
}

void View::setHelpAction(QAction* action) { helpAction_ = action; }

void View::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    if (helpAction_) {
        menu->addSeparator();
        menu->addAction(helpAction_);
    }
    execMenu(*menu, event->globalPos());
    delete menu;
}

void View::on_log_entryAdded() {
    if (following_)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace log
} // namespace qt
} // namespace orvek
