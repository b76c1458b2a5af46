/*
 * Synchronised execution on the host's monotonic clock.
 */
#define _POSIX_C_SOURCE 200809L

#include "lm/remote/debug.h"
#include "lm/timer/syncedexec.h"

#include <errno.h>
#include <stddef.h>
#include <time.h>

lm_alarmClock_t lm_alarm0 = {0};

volatile uint32_t lm_debug_state = 0;

/* Returns the monotonic clock as a single nanosecond count, which is the unit stored in deadline
   due times. */
static int64_t lm_now(void)
{
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

void lm_syncedExec_init(lm_syncedExec_handle_t* handle, lm_alarmClock_t* clock, lm_alarm_tick_t period,
                        lm_alarm_t* deadline)
{
  handle->clock = clock;
  handle->period = period;
  handle->deadline = deadline;
  /* A due time of 0 lies in the past, so waiting returns at once until a deadline is set. */
  if (deadline)
    deadline->due = 0;
}

void lm_syncedExec_setDeadline(lm_syncedExec_handle_t* handle)
{
  /* The period is scaled by 1000 into nanoseconds, so a period of 500 puts the deadline 500000 ns
     from now. */
  if (handle->deadline)
    handle->deadline->due = lm_now() + (int64_t)handle->period * 1000;
}

void lm_syncedExec_waitForDeadline(lm_syncedExec_handle_t* handle)
{
  struct timespec due;
  if (!handle->deadline)
    return;
  due.tv_sec = (time_t)(handle->deadline->due / 1000000000);
  due.tv_nsec = (long)(handle->deadline->due % 1000000000);
  /* clock_nanosleep returns its error code instead of setting errno; only a signal interruption
     restarts the absolute wait. */
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, NULL) == EINTR)
    ;
}

void lm_syncedExec_done(lm_syncedExec_handle_t* handle)
{
  handle->period = 0;
  /* With no deadline, later set and wait calls do nothing. */
  handle->deadline = NULL;
}

void lm_debug_enterState(uint32_t state)
{
  lm_debug_state = state;
}

void lm_debug_leaveState(void)
{
  lm_debug_state = 0;
}
