/*
 * The entry point of a generated program on the host.
 */
#include "lm/stdtypes.h"

int main(void)
{
  return 0;
}
