#pragma once

namespace lumgen {
namespace sim {

/// Raises the calling thread to the highest priority it can get: first the real-time policy
/// SCHED_FIFO at its highest priority, and when that is refused, the lowest nice value (-20) for
/// this thread alone. Success logs the Note "Priority of simulation thread changed from <old> to
/// <new>" (the real-time priorities, or the nice values when only the nice value could be set);
/// refusal logs the Warning "Unable to increase priority of the simulation thread!" and leaves the
/// thread as it was. Returns whether the priority was raised.
bool raiseThreadPriority();

/// Asks the kernel to wake the calling thread from timed sleeps as close to the requested time as it
/// can (the smallest timer slack), so that cycles start on time. Best effort; nothing is logged.
void tightenTimerSlack();

} // namespace sim
} // namespace lumgen
