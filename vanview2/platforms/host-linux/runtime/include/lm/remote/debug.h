/*
 * The debugging states that generated programs announce at the debugging service level. The host
 * keeps the state last entered.
 */
#ifndef LM_REMOTE_DEBUG_H
#define LM_REMOTE_DEBUG_H

#include <stdint.h>

/* The state entered last; 0 while none is entered. */
extern volatile uint32_t lm_debug_state;

void lm_debug_enterState(uint32_t state);
void lm_debug_leaveState(void);

#endif /* LM_REMOTE_DEBUG_H */
