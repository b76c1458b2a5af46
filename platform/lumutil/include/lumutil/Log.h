#pragma once

#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace lumutil {

/// The process-wide log of the engine and the editor.
///
///     Log::singleton() << Log::Warning << "Could not load " << name << '\n';
///
/// A level opens an entry, texts and numbers follow, and a line feed ends it. Entries are put
/// together per thread, so lines of different threads never mix. A finished entry goes to every
/// receiver whose lowest level it reaches; without receivers it goes nowhere.
///
/// The file position of an XML node (logFile) is streamed right after the level and ends up at the
/// end of the entry, so that the message's own text stands first, as written:
///
///     Log::singleton() << Log::Error << Log::logFile(element) << "Unknown type \"x\"!" << '\n';
///     // Unknown type "x"! (/path/unit.xml, line 12, column 40)
class Log {
public:
    /// Levels in rising severity.
    enum LogMessageVerbosity { Debug = 0, Verbose = 1, Note = 2, Warning = 3, Error = 4, Severe = 5 };
    using Level = LogMessageVerbosity;
    /// A lowest level outside Debug..Severe (the editor passes 255) receives every level.
    static constexpr int AllLevels = 255;

    using Receiver = std::function<void(LogMessageVerbosity, const std::string&)>;
    using ReceiverId = unsigned long;

    /// The file position of a DOM node as logFile gives it: " (file, line L, column C)", empty for
    /// nodes that were not read from a file.
    struct FilePosition {
        std::string text;
    };

    static Log& singleton();

    void init();
    /// Drops every receiver.
    void done();

    /// Receives each entry whose level is at least lowest (see AllLevels). Receivers are called on
    /// the thread that ends the entry, outside the log's lock, and may log themselves.
    ReceiverId registerReceiver(Receiver receiver, int lowest);
    void deregisterReceiver(ReceiverId id);

    /// Where a node stands in the file it was read from (see FilePosition). Streamed right after the
    /// level; the entry carries it at its end.
    static FilePosition logFile(const XERCES_CPP_NAMESPACE::DOMNode* node);

    /// Sets the level of the calling thread's entry; an entry without a level is a Note.
    Log& operator<<(LogMessageVerbosity level);
    Log& operator<<(const std::string& text);
    Log& operator<<(const char* text);
    Log& operator<<(char c);
    Log& operator<<(const util::XmlString& text);
    /// Keeps the position for the end of the calling thread's entry (a second one replaces it).
    Log& operator<<(const FilePosition& position);
    Log& operator<<(std::ostream& (*manipulator)(std::ostream&));
    /// Numbers and anything else a std::ostream can print.
    template <class T>
    Log& operator<<(const T& value) {
        std::ostringstream out;
        out << value;
        return *this << out.str();
    }

private:
    Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void dispatch(LogMessageVerbosity level, const std::string& text);

    struct ReceiverEntry {
        ReceiverId id;
        int lowest;
        std::shared_ptr<Receiver> receiver;
    };

    std::mutex mutex_;
    std::vector<ReceiverEntry> receivers_;
    ReceiverId nextId_ = 1;
};

} // namespace lumutil
