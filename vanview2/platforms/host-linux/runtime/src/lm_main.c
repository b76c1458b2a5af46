/*
 * The entry point of a generated program on the host.
 *
 * Built as it is generated, it runs the tree's sequence chart: it calls the chart's dispatcher
 * (which the platform's code template names lm_host_chartStep) until the chart ends, one cycle per
 * call. Built with LM_HOST_PROGRAM defined as the identifier of a data-flow program (and
 * LM_HOST_PREFIX as the run's file-name prefix, when it has one), it runs that program instead: its
 * start function, a number of cycles of its step function and its stop function:
 *
 *   cmake -DCMAKE_C_FLAGS="-DLM_HOST_PROGRAM=sdfmodel_main -DLM_HOST_PREFIX=p_" ...
 *
 * Afterwards it writes and reads service objects and prints the global variables it is asked for as
 * "## name;;value ##", as the interpreter prints global variables, finding them by their C names:
 *
 *   image [--cycles N] [--period US] [--time] [--write-object ID=HEX ...] [--read-object ID ...]
 *         [--global name=p_global_name:float ...]
 *
 * --cycles is the number of cycles of a data-flow program (default 1) or the most cycles a chart may
 * run (default: no limit; a chart that has not ended then ends the program with exit code 3);
 * --period is a data-flow program's deadline in microseconds (0, the default, runs without waiting;
 * a chart's steps have their own); --time prints the time the cycles took. --write-object writes the
 * bytes given in hexadecimal (network byte order) to a service object and prints
 * "object ID write: status S"; --read-object prints "object ID read: status S size N data HEX"; both
 * need a tree generated at a service level. The C types of --global are bool, int8 to int64, uint8 to
 * uint64, float, double and floatvector (printed as "(v1 v2 ...)"); the program is linked so that
 * its symbols can be looked up (-rdynamic).
 * Exit codes: 0 done, 1 a wrong argument, 2 a global variable or service object that cannot be
 * reached, 3 a chart that did not end within --cycles.
 */
#define _GNU_SOURCE

#include "lm/codegen.h"
#include "lm/remote/serviceimpl.h"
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
#else
/* The chart's dispatcher, set by the platform's code template; null in a tree without chart. */
extern const lm_sfc_stepFunction_t lm_host_chartStep;
#endif

/* The service functions exist only in a tree generated at a service level. */
#pragma weak lm_localService_read
#pragma weak lm_localService_write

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
  else if (strcmp(type, "floatvector") == 0) {
    const volatile lm_floatvector_t* numbers = (const volatile lm_floatvector_t*)address;
    uint32_t n;
    printf("(");
    for (n = 0; n < numbers->size && n < LM_FLOATVECTOR_CAPACITY; ++n)
      printf(n == 0 ? "%.9g" : " %.9g", (double)numbers->data[n]);
    printf(")");
  }
  else
    printf("?");
  printf(" ##\n");
  return 1;
}

/* An object identifier in decimal; 0 when the text is none. */
static int lm_parseObject(const char* text, lm_service_object_t* object)
{
  char* end;
  unsigned long value = strtoul(text, &end, 10);
  if (end == text || (*end != '\0' && *end != '=') || value > 0xFFFF)
    return 0;
  *object = (lm_service_object_t)value;
  return 1;
}

/* Writes "ID=HEX" to the service object; 0 when it cannot. */
static int lm_writeObject(const char* argument)
{
  uint8_t value[16];
  uint8_t size = 0;
  lm_service_object_t object;
  const char* hex = strchr(argument, '=');
  if (!hex || !lm_parseObject(argument, &object) || !lm_localService_write)
    return 0;
  for (++hex; hex[0] && hex[1] && size < sizeof value; hex += 2) {
    unsigned byte;
    if (sscanf(hex, "%2x", &byte) != 1)
      return 0;
    value[size++] = (uint8_t)byte;
  }
  if (*hex)
    return 0;
  printf("object %u write: status %d\n", (unsigned)object,
         (int)lm_localService_write(NULL, object, value, &size));
  return 1;
}

/* Reads the service object "ID"; 0 when it cannot. */
static int lm_readObject(const char* argument)
{
  uint8_t buffer[16];
  uint8_t size = 0;
  uint8_t i;
  lm_service_object_t object;
  lm_service_status_t status;
  if (!lm_parseObject(argument, &object) || !lm_localService_read)
    return 0;
  memset(buffer, 0, sizeof buffer);
  status = lm_localService_read(NULL, object, buffer, &size);
  printf("object %u read: status %d", (unsigned)object, (int)status);
  if (status == LM_SERVICE_STATUS_SUCCESS) {
    printf(" size %u data ", (unsigned)size);
    for (i = 0; i < size && i < sizeof buffer; ++i)
      printf("%02x", (unsigned)buffer[i]);
  }
  printf("\n");
  return 1;
}

int main(int argc, char** argv)
{
  unsigned long cycles = 0;
  int cyclesGiven = 0;
  unsigned long period = 0;
  int timed = 0;
  int failed = 0;
  int unfinished = 0;
  int i;
  struct timespec begin;
  struct timespec end;

  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--time") == 0)
      timed = 1;
    else if (i + 1 < argc && strcmp(argv[i], "--cycles") == 0) {
      cycles = strtoul(argv[++i], NULL, 10);
      cyclesGiven = 1;
    } else if (i + 1 < argc && strcmp(argv[i], "--period") == 0)
      period = strtoul(argv[++i], NULL, 10);
    else if (i + 1 < argc && (strcmp(argv[i], "--global") == 0 || strcmp(argv[i], "--read-object") == 0 ||
                              strcmp(argv[i], "--write-object") == 0))
      ++i;
    else {
      fprintf(stderr, "image: unknown argument %s\n", argv[i]);
      return 1;
    }
  }

  clock_gettime(CLOCK_MONOTONIC, &begin);
#ifdef LM_HOST_PROGRAM
  if (!cyclesGiven)
    cycles = 1;
  LM_JOIN(LM_HOST_PREFIX, start_, LM_HOST_PROGRAM)((lm_alarm_tick_t)period);
  clock_gettime(CLOCK_MONOTONIC, &begin);
  for (; cycles > 0; --cycles)
    LM_JOIN(LM_HOST_PREFIX, step_, LM_HOST_PROGRAM)();
  clock_gettime(CLOCK_MONOTONIC, &end);
  LM_JOIN(LM_HOST_PREFIX, stop_, LM_HOST_PROGRAM)();
#else
  (void)period;
  if (lm_host_chartStep) {
    lm_sfc_itemCallback_t current = lm_host_chartStep(0);
    unsigned long ran = 1;
    while (current && (!cyclesGiven || ran < cycles)) {
      current = lm_host_chartStep(current);
      ++ran;
    }
    unfinished = current != 0;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
#endif

  if (timed)
    printf("time %.9f s\n",
           (double)(end.tv_sec - begin.tv_sec) + (double)(end.tv_nsec - begin.tv_nsec) / 1e9);
  for (i = 1; i < argc; ++i)
    if (i + 1 < argc && strcmp(argv[i], "--write-object") == 0)
      if (!lm_writeObject(argv[++i]))
        failed = 1;
  for (i = 1; i < argc; ++i)
    if (i + 1 < argc && strcmp(argv[i], "--read-object") == 0)
      if (!lm_readObject(argv[++i]))
        failed = 1;
  for (i = 1; i < argc; ++i)
    if (i + 1 < argc && strcmp(argv[i], "--global") == 0)
      if (!lm_printGlobal(argv[++i]))
        failed = 1;
  fflush(stdout);
  if (failed)
    return 2;
  return unfinished ? 3 : 0;
}
