/*
 * The constructor registers a receiver with the log singleton for every level that appends each
 * entry under the mutex, and every reader takes that mutex too, so a test can read while other
 * threads still log.
 */
#pragma once

#include <lumutil/Log.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lumgen {
namespace test {

/// Collects the entries of the engine log while it exists.
class LogCapture {
public:
    using Entry = std::pair<lumutil::Log::LogMessageVerbosity, std::string>;

    LogCapture() {
        // The callback captures this, so the object must stay in place; copying is deleted for
        // that reason.
        id_ = lumutil::Log::singleton().registerReceiver(
            [this](lumutil::Log::LogMessageVerbosity level, const std::string& text) {
                std::lock_guard<std::mutex> lock(mutex_);
                entries_.emplace_back(level, text);
            },
            lumutil::Log::AllLevels);
    }
    // Deregistering here keeps the log from calling into a destroyed object.
    ~LogCapture() { lumutil::Log::singleton().deregisterReceiver(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns a copy made under the lock, so callers iterate without holding it.
    std::vector<Entry> entries() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        // Goes through entries(), so the lock is held only while copying.
        for (const Entry& entry : entries())
            result.push_back(entry.second);
        return result;
    }
    /// Whether an entry holds `piece` anywhere in its text.
    bool holds(const std::string& piece) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Entry& entry : entries_)
            if (entry.second.find(piece) != std::string::npos)
                return true;
        return false;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
    }

private:
    lumutil::Log::ReceiverId id_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

} // namespace test
} // namespace lumgen
