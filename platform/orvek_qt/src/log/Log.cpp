#include <orvek/qt/log/Log.h>

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QThread>
#include <QTime>

#include <utility>
#include <vector>

namespace orvek {
namespace qt {
namespace log {

std::atomic<Log*> Log::instance_{nullptr};

namespace {

QColor colourOf(int verbosity) {
    switch (verbosity) {
    case Log::Debug:
    case Log::Verbose:
        return QColor(128, 128, 128);
    case Log::Warning:
        return QColor(200, 110, 0);
    case Log::Error:
    case Log::Critical:
        return QColor(200, 0, 0);
    default:
        return QColor(0, 0, 0);
    }
}

} // namespace

Log::Log(QObject* parent, bool showTimes)
    : QTextDocument(parent), showTimes_(showTimes), posted_(this, "appendPosted") {
    // A plain-text layout, so that a QPlainTextEdit (the View) can show the document.
    setDocumentLayout(new QPlainTextDocumentLayout(this));
}

Log::~Log() {
    Log* self = this;
    instance_.compare_exchange_strong(self, nullptr);
}

void Log::init(bool showTimes) {
    if (!instance_.load())
        instance_.store(new Log(nullptr, showTimes));
}

void Log::done() { delete instance_.exchange(nullptr); }

Log& Log::singleton() { return *instance_.load(); }

Log* Log::instance() { return instance_.load(); }

void Log::log(const QString& text, int verbosity) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        append(line, verbosity);
}

void Log::logEmptyLine() { append(QString(), Plain); }

void Log::postLog(const QString& text, int verbosity) {
    if (!QCoreApplication::instance() && QThread::currentThread() == thread()) {
        log(text, verbosity);
        return;
    }
    posted_.post({verbosity, text});
}

void Log::postEmptyLine() {
    if (!QCoreApplication::instance() && QThread::currentThread() == thread()) {
        logEmptyLine();
        return;
    }
    // An empty plain entry is an empty line.
    posted_.post({Plain, QString()});
}

void Log::appendPosted() {
    // The whole batch is one edit of the document, laid out once at its end (a project that loads a
    // plug-in for each of its thousands of units posts as many lines); the entries are announced after it.
    std::vector<std::pair<int, QString>> added;
    {
        QTextCursor edit(this);
        edit.beginEditBlock();
        for (const auto& [verbosity, text] : posted_.take())
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                insert(line, verbosity);
                added.emplace_back(verbosity, line);
            }
        edit.endEditBlock();
    }
    for (const auto& [verbosity, line] : added)
        emit entryAdded(verbosity, line);
}

void Log::clear() {
    QTextDocument::clear();
    hasEntries_ = false;
}

void Log::setLowestShownVerbosity(int verbosity) {
    if (verbosity == lowestShown_)
        return;
    lowestShown_ = verbosity;
    // The block before the first entry has no verbosity (-1): it is shown, as a plain entry is.
    for (QTextBlock block = begin(); block.isValid(); block = block.next())
        block.setVisible(block.userState() < 0 || block.userState() >= lowestShown_);
    markContentsDirty(0, characterCount());
}

int Log::verbosity(const QTextBlock& block) { return block.userState(); }

QString Log::entries() const { return toPlainText(); }

void Log::customEvent(QEvent* event) {
    if (event->type() != MessageReceivedEvent::EventType) {
        QTextDocument::customEvent(event);
        return;
    }
    const auto* message = static_cast<MessageReceivedEvent*>(event);
    log(message->text(), message->verbosity());
}

void Log::append(const QString& line, int verbosity) {
    insert(line, verbosity);
    emit entryAdded(verbosity, line);
}

void Log::insert(const QString& line, int verbosity) {
    QTextCursor cursor(this);
    cursor.movePosition(QTextCursor::End);
    if (hasEntries_)
        cursor.insertBlock();
    hasEntries_ = true;
    QTextCharFormat format;
    format.setForeground(colourOf(verbosity));
    const QString text = showTimes_ && !line.isEmpty()
                             ? QTime::currentTime().toString(QStringLiteral("hh:mm:ss ")) + line
                             : line;
    cursor.insertText(text, format);
    cursor.block().setUserState(verbosity);
    if (verbosity < lowestShown_) {
        cursor.block().setVisible(false);
        markContentsDirty(cursor.block().position(), cursor.block().length());
    }
}

} // namespace log
} // namespace qt
} // namespace orvek
