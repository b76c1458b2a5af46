/*
 * Memory of generated programs on the host: constant data ("ROM") and variables ("RAM") share one
 * address space, so a copy from one to the other is a plain copy.
 */
#ifndef LM_MEMORY_H
#define LM_MEMORY_H

#include <string.h>

/* The type of constant data that the program only reads. */
#define LM_ROM_CONST(type) const type
/* The type of data that lives in writable memory. */
#define LM_RAM_CONST(type) type

/* Copies size bytes of constant data to a variable. */
static inline void lm_memcpyRomToRam(void* destination, const void* source, size_t size)
{
  memcpy(destination, source, size);
}

#endif /* LM_MEMORY_H */
