#include "TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include <pthread.h>

namespace lumlab {
namespace interpreter {

namespace {

sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void TerminationSignals::block() {
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals(std::function<void(int)> onFirst)
    : onFirst_(std::move(onFirst)), watcher_([this] { watch(); }) {}

TerminationSignals::~TerminationSignals() {
    stopping_ = true;
    watcher_.join();
}

void TerminationSignals::watch() {
    const sigset_t set = terminationSignals();
    // Short waits, so that the destructor does not wait long for the thread.
    const timespec pause{0, 100 * 1000 * 1000};
    while (!stopping_) {
        const int signal = sigtimedwait(&set, nullptr, &pause);
        if (signal <= 0)
            continue; // the time is up (EAGAIN) or another signal interrupted the wait (EINTR)
        int none = 0;
        if (received_.compare_exchange_strong(none, signal)) {
            if (onFirst_)
                onFirst_(signal);
        } else {
            // The program is ending already and the user insists.
            std::_Exit(exitCodeFor(signal));
        }
    }
}

} // namespace interpreter
} // namespace lumlab
