/*
 * What generated sequence charts build on: the type of the callbacks of chart items. A callback
 * takes nothing and returns the callback to run next (0 when the chart has ended); a C function type
 * cannot name itself, so the returned pointer has a generic function type and is cast back by the
 * dispatcher.
 */
#ifndef LM_CODEGEN_H
#define LM_CODEGEN_H

/* A function of no particular type. */
typedef void (*lm_sfc_anyCallback_t)(void);

/* The callback of a chart item: returns the next callback as a generic function pointer. */
typedef lm_sfc_anyCallback_t (*lm_sfc_itemCallback_t)(void);

/* The dispatcher of a generated chart: runs the current callback (the initial step's start
   callback when current is 0) and returns the next one, 0 when the chart has ended. */
typedef lm_sfc_itemCallback_t (*lm_sfc_stepFunction_t)(lm_sfc_itemCallback_t current);

#endif /* LM_CODEGEN_H */
