/*
 * Builds log text into an entry for each thread, and hands each finished entry to every registered
 * receiver whose lowest level accepts it. The stream operators set the level and the file position
 * of the calling thread's pending entry, and each newline in the text ends the entry. Receivers
 * are held through shared pointers, so dispatch can call a snapshot of them after it has released
 * the mutex.
 */
#include <lumutil/Log.h>
#include <lumutil/XmlSerializer.h>

#include <algorithm>

namespace lumutil {

namespace {

/// The entry that the calling thread is putting together.
struct PendingEntry {
    Log::LogMessageVerbosity level = Log::Note;
    std::string text;
    /// A file position, appended to the text when the entry ends.
    std::string position;
};

thread_local PendingEntry pending;

// A lowest level outside the range Debug to Severe accepts every level.
bool accepts(int lowest, Log::LogMessageVerbosity level) {
    if (lowest < Log::Debug || lowest > Log::Severe)
        return true;
    return static_cast<int>(level) >= lowest;
}

} // namespace

Log::Log() = default;

Log& Log::singleton() {
    static Log log;
    return log;
}

void Log::init() {}

void Log::done() {
    std::lock_guard<std::mutex> lock(mutex_);
    receivers_.clear();
}

Log::ReceiverId Log::registerReceiver(Receiver receiver, int lowest) {
    std::lock_guard<std::mutex> lock(mutex_);
    const ReceiverId id = nextId_++;
    receivers_.push_back({id, lowest, std::make_shared<Receiver>(std::move(receiver))});
    return id;
}

void Log::deregisterReceiver(ReceiverId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    receivers_.erase(std::remove_if(receivers_.begin(), receivers_.end(),
                                    [id](const ReceiverEntry& entry) { return entry.id == id; }),
                     receivers_.end());
}

Log::FilePosition Log::logFile(const XERCES_CPP_NAMESPACE::DOMNode* node) {
    const util::NodePosition position = util::XmlSerializer::position(node);
    return FilePosition{position.suffix()};
}

Log& Log::operator<<(LogMessageVerbosity level) {
    pending.level = level;
    return *this;
}

// Example: with "a\nb" the entry ends as "a" plus its position, and "b" starts the next entry at
// the same level; with "a\n" the next entry starts at Note.
Log& Log::operator<<(const std::string& text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        pending.text.append(text, start, end - start);
        PendingEntry finished;
        // The swap hands over the finished text and position and leaves a fresh entry behind, so
        // each position is used for one entry only.
        std::swap(finished, pending);
        // Further lines of the same text keep its level.
        pending.level = finished.level;
        dispatch(finished.level, finished.text + finished.position);
        start = end + 1;
    }
    pending.text.append(text, start, std::string::npos);
    if (start == text.size() && start > 0)
        pending.level = Note; // the text ended its entry: the next entry starts afresh
    return *this;
}

Log& Log::operator<<(const char* text) { return *this << std::string(text ? text : ""); }

Log& Log::operator<<(char c) { return *this << std::string(1, c); }

Log& Log::operator<<(const util::XmlString& text) { return *this << text.toStdString(); }

Log& Log::operator<<(const FilePosition& position) {
    pending.position = position.text;
    return *this;
}

// Runs the manipulator on a scratch stream and logs what it wrote, so std::endl ends the entry
// through its newline.
Log& Log::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    std::ostringstream out;
    manipulator(out);
    return *this << out.str();
}

void Log::dispatch(LogMessageVerbosity level, const std::string& text) {
    std::vector<std::shared_ptr<Receiver>> targets;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const ReceiverEntry& entry : receivers_)
            if (accepts(entry.lowest, level))
                targets.push_back(entry.receiver);
    }
    for (const auto& receiver : targets)
        (*receiver)(level, text);
}

} // namespace lumutil
