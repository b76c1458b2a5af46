#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace lumlab {
namespace interpreter {

/// Turns SIGINT (Ctrl-C) and SIGTERM into an orderly end of the program: the first of them is
/// handed to a function on a thread of its own, which asks the program to end as a termination
/// does; a second one, while the program is ending, ends the process at once.
///
/// No signal handler runs: both signals are blocked in every thread (block, called before the
/// program starts any thread) and taken with sigtimedwait by the watching thread, so the function
/// runs as ordinary code and may do whatever the program does elsewhere.
///
/// Threads: the function is called on the watching thread, at most once; received() may be read on
/// any thread. The destructor stops the watching thread and joins it (within a tenth of a second).
class TerminationSignals {
public:
    /// Blocks SIGINT and SIGTERM in the calling thread and in every thread it starts afterwards.
    static void block();

    /// Starts watching. `onFirst` is given the signal's number.
    explicit TerminationSignals(std::function<void(int signal)> onFirst);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    /// The first signal received, 0 while there was none.
    int received() const { return received_; }
    /// The exit code of a program that ended because of the first signal: 128 plus its number
    /// (130 for SIGINT, 143 for SIGTERM).
    static int exitCodeFor(int signal) { return 128 + signal; }

private:
    void watch();

    std::function<void(int)> onFirst_;
    std::atomic<int> received_{0};
    std::atomic<bool> stopping_{false};
    std::thread watcher_;
};

} // namespace interpreter
} // namespace lumlab
