#pragma once

#include <QEvent>
#include <QString>
#include <QTextDocument>

#include <orvek/qt/Handover.h>

#include <atomic>

class QTextBlock;

namespace orvek {
namespace qt {
namespace log {

/// A log document: one line (text block) per entry, in the order the entries arrived, coloured by
/// their verbosity (errors red, warnings orange, debug and verbose entries grey). A View shows it; the
/// entries below the lowest shown verbosity (debug and verbose, unless asked for) are hidden.
///
/// There is one process-wide log (init, singleton, done), which the editor fills with the engine's
/// log; dialogs keep logs of their own.
///
/// Threads: the document lives on the thread that made it (the GUI thread). postLog and
/// postEmptyLine may be called on any thread: they post a MessageReceivedEvent, and the entry is
/// appended when the document's thread processes it. log and clear are for the document's thread.
class Log : public QTextDocument {
    Q_OBJECT

public:
    /// Verbosities of entries. Any other value (the editor and the plug-ins post 255) is a plain entry.
    enum Verbosity { Debug = 0, Verbose = 1, Note = 2, Warning = 3, Error = 4, Critical = 5, Plain = 255 };

    /// The event that carries a posted entry: type 1000 (QEvent::User), its verbosity and text.
    class MessageReceivedEvent : public QEvent {
    public:
        static constexpr QEvent::Type EventType = QEvent::User;

        MessageReceivedEvent(int verbosity, const QString& text)
            : QEvent(EventType), verbosity_(verbosity), text_(text) {}
        int verbosity() const { return verbosity_; }
        const QString& text() const { return text_; }

    private:
        int verbosity_;
        QString text_;
    };

    /// An empty log; with `showTimes` every entry begins with the time it was appended ("hh:mm:ss ").
    explicit Log(QObject* parent = nullptr, bool showTimes = false);
    ~Log() override;

    /// Makes the process-wide log (once; a second call keeps the first one).
    static void init(bool showTimes);
    /// Deletes the process-wide log; later posts to it are dropped.
    static void done();
    /// The process-wide log; init must have run.
    static Log& singleton();
    /// The process-wide log, or null outside init and done. Safe on any thread.
    static Log* instance();

    /// Appends an entry; a text of several lines gives one entry per line, all of that verbosity.
    void log(const QString& text, int verbosity = Plain);
    /// Appends an empty line.
    void logEmptyLine();
    /// Posts an entry to the document's thread (any thread).
    void postLog(const QString& text, int verbosity);
    /// Posts an empty line (any thread).
    void postEmptyLine();

    /// Removes every entry.
    void clear() override;

    /// Entries of a lower verbosity are kept but not shown (hidden blocks); plain entries are always shown.
    /// Note by default, so that the debug and verbose lines of the developers stay out of sight.
    void setLowestShownVerbosity(int verbosity);
    int lowestShownVerbosity() const { return lowestShown_; }

    /// The verbosity of the entry that a block of this document holds.
    static int verbosity(const QTextBlock& block);
    /// The entries' texts, one per line, oldest first.
    QString entries() const;

signals:
    /// An entry was appended (the text of one line; empty for an empty line).
    void entryAdded(int verbosity, const QString& text);

protected:
    void customEvent(QEvent* event) override;

private slots:
    /// Appends what postLog and postEmptyLine handed over, in their order.
    void appendPosted();

private:
    /// Inserts the entry and announces it.
    void append(const QString& line, int verbosity);
    /// Inserts the entry at the end.
    void insert(const QString& line, int verbosity);

    bool showTimes_;
    bool hasEntries_ = false;
    int lowestShown_ = Note;
    /// Posted entries: verbosity and text.
    Handover<std::pair<int, QString>> posted_;

    static std::atomic<Log*> instance_;
};

} // namespace log
} // namespace qt
} // namespace orvek
