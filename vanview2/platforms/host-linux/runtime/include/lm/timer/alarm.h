/*
 * Alarms: points in time on the host's monotonic clock that a program waits for. Ticks are
 * microseconds.
 */
#ifndef LM_TIMER_ALARM_H
#define LM_TIMER_ALARM_H

#include <stdint.h>

/* A duration in microseconds. */
typedef uint32_t lm_alarm_tick_t;

/* A point in time, in nanoseconds of the monotonic clock. */
typedef struct lm_alarm
{
  int64_t due;
} lm_alarm_t;

#endif /* LM_TIMER_ALARM_H */
