/*
 * Raises the calling thread's scheduling priority, first with the SCHED_FIFO real-time policy at
 * its maximum and otherwise by setting this thread's nice value to -20, logging the old and new
 * values on success or a warning when both are refused; it also sets the thread's timer slack to
 * its smallest value.
 */
#include <engine/sim/ThreadPriority.h>

#include <lumutil/Log.h>

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumgen {
namespace sim {

using lumutil::Log;

namespace {

void logChanged(int from, int to) {
    Log::singleton() << Log::Note << "Priority of simulation thread changed from " << from << " to " << to << '\n';
}

bool raiseRealTimePriority() {
    const pthread_t self = pthread_self();
    int policy = 0;
    sched_param old{};
    if (pthread_getschedparam(self, &policy, &old) != 0)
        return false;
    sched_param wanted{};
    wanted.sched_priority = sched_get_priority_max(SCHED_FIFO);
    // sched_get_priority_max returns -1 on error, so a negative result stops before any change; a
    // refused set leaves the thread as it was and lets the caller try the nice value instead.
    if (wanted.sched_priority < 0 || pthread_setschedparam(self, SCHED_FIFO, &wanted) != 0)
        return false;
    sched_param now{};
    // If re-reading fails after a successful set, the requested priority is logged as the new one.
    if (pthread_getschedparam(self, &policy, &now) != 0)
        now = wanted;
    logChanged(old.sched_priority, now.sched_priority);
    return true;
}

bool raiseNiceValue() {
    // On Linux the nice value belongs to each thread; the thread id addresses this thread alone.
    const id_t thread = static_cast<id_t>(syscall(SYS_gettid));
    // getpriority may legitimately return -1 (a nice value of -1), so errno is cleared first and
    // only -1 with errno set counts as failure.
    errno = 0;
    const int old = getpriority(PRIO_PROCESS, thread);
    if (old == -1 && errno != 0)
        return false;
    if (setpriority(PRIO_PROCESS, thread, -20) != 0)
        return false;
    errno = 0;
    int now = getpriority(PRIO_PROCESS, thread);
    if (now == -1 && errno != 0)
        now = -20;
    logChanged(old, now);
    return true;
}

} // namespace

bool raiseThreadPriority() {
    // Short-circuit: the nice value is tried only when the real-time policy was refused, so at
    // most one change is made and logged.
    if (raiseRealTimePriority() || raiseNiceValue())
        return true;
    Log::singleton() << Log::Warning << "Unable to increase priority of the simulation thread!\n";
    return false;
}

// The slack is given in nanoseconds, so 1 asks for the tightest wakeups; the prctl result is
// ignored.
void tightenTimerSlack() { prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); }

} // namespace sim
} // namespace lumgen
