#pragma once

#include <lumutil/Log.h>

#include <iosfwd>
#include <string>

namespace lumlab {
namespace startup {

/// The console log receiver: the message on standard output behind the prefix of its level
/// ("Debug: ", "Verbose: ", "Note: ", "Warning: ", "Error: ", "Critical error: "; none for other
/// levels), one line per message. Called on whatever thread writes to the engine's log.
void printLogMessage(lumutil::Log::LogMessageVerbosity verbosity, const std::string& message);

/// Writes the text to the stream and flushes it, as one piece among the console output of all
/// threads (log lines, progress messages, global-variable lines).
void writeConsole(std::ostream& out, const std::string& text);

/// The levels that the option "log-level" names, as lumutil::Log levels: "DEBUG", "VERBOSE", "NOTE",
/// "WARNING", "ERROR", "SEVERE"; -1 for "NONE" and -2 for any other text.
int logLevelFromText(const std::string& text);

} // namespace startup
} // namespace lumlab
