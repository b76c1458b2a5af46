/*
 * The entry point of a generated program on the host. Built with LM_HOST_PROGRAM defined as the
 * identifier of a data-flow program (and LM_HOST_PREFIX as the run's file-name prefix, when it has
 * one), it runs that program's start function, a number of cycles of its step function and its stop
 * function, then prints the global variables it is asked for as "## name;;value ##", as the
 * interpreter prints global variables; it finds them by their C names:
 *
 *   cmake -DCMAKE_C_FLAGS="-DLM_HOST_PROGRAM=sdfmodel_main -DLM_HOST_PREFIX=p_" ...
 *   image [--cycles 10] [--period 10000] [--time] [--global name=p_global_name:float ...]
 *
 * --period is the cycle's deadline in microseconds (0, the default, runs the cycles without waiting);
 * --time prints the time the cycles took. The C types of --global are bool, int8 to int64, uint8 to
 * uint64, float and double; the program is linked so that its symbols can be looked up (-rdynamic).
 * Built without LM_HOST_PROGRAM, it returns 0 at once.
 */
#define _GNU_SOURCE

#include "lm/stdtypes.h"
#include "lm/timer/alarm.h"

#include <dlfcn.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#ifdef LM_HOST_PROGRAM
#ifndef LM_HOST_PREFIX
#define LM_HOST_PREFIX
#endif
#define LM_JOIN_(prefix, name, program) prefix##name##program
#define LM_JOIN(prefix, name, program) LM_JOIN_(prefix, name, program)

extern void LM_JOIN(LM_HOST_PREFIX, start_, LM_HOST_PROGRAM)(lm_alarm_tick_t mu);
extern void LM_JOIN(LM_HOST_PREFIX, step_, LM_HOST_PROGRAM)(void);
extern void LM_JOIN(LM_HOST_PREFIX, stop_, LM_HOST_PROGRAM)(void);
#endif

static void* lm_lookUp(const char* name)
{
  void* address = dlsym(RTLD_DEFAULT, name);
  if (!address)
    fprintf(stderr, "image: no symbol %s\n", name);
  return address;
}

/* Prints "## name;;value ##" for an argument "name=symbol:type"; 0 when it cannot. */
static int lm_printGlobal(const char* argument)
{
  char text[512];
  char* symbol;
  char* type;
  const volatile void* address;
  if (strlen(argument) >= sizeof text)
    return 0;
  strcpy(text, argument);
  symbol = strchr(text, '=');
  type = symbol ? strrchr(symbol, ':') : NULL;
  if (!symbol || !type)
    return 0;
  *symbol++ = '\0';
  *type++ = '\0';
  address = lm_lookUp(symbol);
  if (!address)
    return 0;
  printf("## %s;;", text);
  if (strcmp(type, "bool") == 0)
    printf("%s", *(const volatile bool*)address ? "true" : "false");
  else if (strcmp(type, "int8") == 0)
    printf("%d", (int)*(const volatile int8_t*)address);
  else if (strcmp(type, "uint8") == 0)
    printf("%u", (unsigned)*(const volatile uint8_t*)address);
  else if (strcmp(type, "int16") == 0)
    printf("%d", (int)*(const volatile int16_t*)address);
  else if (strcmp(type, "uint16") == 0)
    printf("%u", (unsigned)*(const volatile uint16_t*)address);
  else if (strcmp(type, "int32") == 0)
    printf("%" PRId32, *(const volatile int32_t*)address);
  else if (strcmp(type, "uint32") == 0)
    printf("%" PRIu32, *(const volatile uint32_t*)address);
  else if (strcmp(type, "int64") == 0)
    printf("%" PRId64, *(const volatile int64_t*)address);
  else if (strcmp(type, "uint64") == 0)
    printf("%" PRIu64, *(const volatile uint64_t*)address);
  else if (strcmp(type, "float") == 0)
    printf("%.9g", (double)*(const volatile float*)address);
  else if (strcmp(type, "double") == 0)
    printf("%.17g", *(const volatile double*)address);
  else
    printf("?");
  printf(" ##\n");
  return 1;
}

int main(int argc, char** argv)
{
  unsigned long cycles = 1;
  unsigned long period = 0;
  int timed = 0;
  int failed = 0;
  int i;
  struct timespec begin;
  struct timespec end;

  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--time") == 0)
      timed = 1;
    else if (i + 1 < argc && strcmp(argv[i], "--cycles") == 0)
      cycles = strtoul(argv[++i], NULL, 10);
    else if (i + 1 < argc && strcmp(argv[i], "--period") == 0)
      period = strtoul(argv[++i], NULL, 10);
    else if (i + 1 < argc && strcmp(argv[i], "--global") == 0)
      ++i;
    else {
      fprintf(stderr, "image: unknown argument %s\n", argv[i]);
      return 1;
    }
  }

#ifdef LM_HOST_PROGRAM
  LM_JOIN(LM_HOST_PREFIX, start_, LM_HOST_PROGRAM)((lm_alarm_tick_t)period);
  clock_gettime(CLOCK_MONOTONIC, &begin);
  for (; cycles > 0; --cycles)
    LM_JOIN(LM_HOST_PREFIX, step_, LM_HOST_PROGRAM)();
  clock_gettime(CLOCK_MONOTONIC, &end);
  LM_JOIN(LM_HOST_PREFIX, stop_, LM_HOST_PROGRAM)();
#else
  (void)cycles;
  (void)period;
  return 0;
#endif

  if (timed)
    printf("time %.9f s\n",
           (double)(end.tv_sec - begin.tv_sec) + (double)(end.tv_nsec - begin.tv_nsec) / 1e9);
  for (i = 1; i < argc; ++i)
    if (i + 1 < argc && strcmp(argv[i], "--global") == 0)
      if (!lm_printGlobal(argv[++i]))
        failed = 1;
  return failed ? 2 : 0;
}
