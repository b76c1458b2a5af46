/*
 * The alarm clocks of the host: one, the monotonic clock.
 */
#ifndef LM_TIMER_ALARM_INST_H
#define LM_TIMER_ALARM_INST_H

#include "lm/timer/alarm.h"

/* A clock that alarms are set on. */
typedef struct lm_alarmClock
{
  int id;
} lm_alarmClock_t;

/* The monotonic clock. */
extern lm_alarmClock_t lm_alarm0;

#endif /* LM_TIMER_ALARM_INST_H */
