/*
 * Sends log messages to standard output behind a prefix for their level. Every console write
 * passes through one mutex, so concurrent writes come out whole.
 */
#include <startup/Console.h>

#include <iostream>
#include <mutex>
#include <utility>

namespace lumlab {
namespace startup {

namespace {

std::mutex& consoleMutex() {
    // A function-local static is built on its first use, so the mutex exists whenever a write
    // first needs it.
    static std::mutex mutex;
    return mutex;
}

} // namespace

int logLevelFromText(const std::string& text) {
    static const std::pair<const char*, int> levels[] = {
        {"DEBUG", lumutil::Log::Debug},     {"VERBOSE", lumutil::Log::Verbose}, {"NOTE", lumutil::Log::Note},
        {"WARNING", lumutil::Log::Warning}, {"ERROR", lumutil::Log::Error},     {"SEVERE", lumutil::Log::Severe},
        {"NONE", -1},
    };
    for (const auto& level : levels)
        if (text == level.first)
            return level.second;
    // -2 sets an unknown text apart from -1, the value for "NONE". The comparison is exact, so
    // "debug" counts as unknown.
    return -2;
}

void printLogMessage(lumutil::Log::LogMessageVerbosity verbosity, const std::string& message) {
    const char* prefix = "";
    switch (verbosity) {
    case lumutil::Log::Debug: prefix = "Debug: "; break;
    case lumutil::Log::Verbose: prefix = "Verbose: "; break;
    case lumutil::Log::Note: prefix = "Note: "; break;
    case lumutil::Log::Warning: prefix = "Warning: "; break;
    case lumutil::Log::Error: prefix = "Error: "; break;
    case lumutil::Log::Severe: prefix = "Critical error: "; break;
    }
    // One write per line, so that lines of different threads do not mix.
    writeConsole(std::cout, prefix + message + '\n');
}

void writeConsole(std::ostream& out, const std::string& text) {
    std::lock_guard<std::mutex> lock(consoleMutex());
    out << text << std::flush;
}

} // namespace startup
} // namespace lumlab
