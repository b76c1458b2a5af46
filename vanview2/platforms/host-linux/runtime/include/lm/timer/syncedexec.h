/*
 * Synchronised execution: a program's cycle begins with a reset, which sets the deadline one period
 * ahead, and ends with a sync, which waits for that deadline (an overrun is not caught up). A period
 * of 0 runs the cycles without waiting.
 */
#ifndef LM_TIMER_SYNCEDEXEC_H
#define LM_TIMER_SYNCEDEXEC_H

#include "lm/timer/alarm_inst.h"

/* Called at every sync before the wait, when set. */
typedef void (*lm_syncedExec_callback_t)(void);

typedef struct lm_syncedExec_handle
{
  lm_alarmClock_t* clock;
  lm_alarm_tick_t period;
  lm_alarm_t* deadline;
} lm_syncedExec_handle_t;

/* Binds the handle to the clock, the period in microseconds and the alarm that holds the deadline. */
void lm_syncedExec_init(lm_syncedExec_handle_t* handle, lm_alarmClock_t* clock, lm_alarm_tick_t period,
                        lm_alarm_t* deadline);
/* Releases the handle: later resets and syncs do nothing. */
void lm_syncedExec_done(lm_syncedExec_handle_t* handle);

/* The work of reset and sync when the handle has a period. */
void lm_syncedExec_setDeadline(lm_syncedExec_handle_t* handle);
void lm_syncedExec_waitForDeadline(lm_syncedExec_handle_t* handle);

/* Sets the deadline one period from now. */
static inline void lm_syncedExec_reset(lm_syncedExec_handle_t* handle)
{
  if (handle->period != 0)
    lm_syncedExec_setDeadline(handle);
}

/* Calls the callback (when set) and waits until the deadline. */
static inline void lm_syncedExec_sync(lm_syncedExec_handle_t* handle, lm_syncedExec_callback_t callback)
{
  if (callback)
    callback();
  if (handle->period != 0)
    lm_syncedExec_waitForDeadline(handle);
}

#endif /* LM_TIMER_SYNCEDEXEC_H */
