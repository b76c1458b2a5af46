#pragma once

// The problems of a running unit (a file it cannot open, a result that is not a number), which it reports once per
// run rather than in every cycle.

#include <lumutil/Log.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace unitframe {

/// Logs each distinct problem of a unit once as a warning, "<unit>: <problem>", until the next reset.
class Problems {
public:
    /// `unit` is the unit's kind as the log names it ("Value writer", "Scale").
    explicit Problems(std::string unit) : unit_(std::move(unit)) {}

    /// Forgets what was reported, so that the next run reports again.
    void reset() { reported_.clear(); }
    /// Logs the problem unless it was logged since the last reset.
    void report(const std::string& problem) {
        if (reported_.insert(problem).second)
            lumutil::Log::singleton() << lumutil::Log::Warning << unit_ << ": " << problem << '\n';
    }

private:
    std::string unit_;
    std::set<std::string> reported_;
};

/// The rule of the general units for a result that is no finite number (not a number, or infinite, as a logarithm
/// of 0 or a division by zero gives): the unit writes 0 in its place and reports "<what> gives no finite number;
/// 0 is written instead." once per run.
inline float finiteOrZero(float value, Problems& problems, const char* what) {
    if (std::isfinite(value))
        return value;
    // Out of line: the report is the rare case, and the check stays short enough for every step to take in place.
    [](Problems& problems, const char* what) __attribute__((noinline, cold)) {
        problems.report(std::string(what) + " gives no finite number; 0 is written instead.");
    }(problems, what);
    return 0.0f;
}

} // namespace unitframe
