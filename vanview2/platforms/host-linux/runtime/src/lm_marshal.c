/*
 * Marshalling of service variables in network byte order.
 */
#include "lm/remote/marshal.h"

#include <string.h>

/* Writes the low `bytes` bytes of bits, most significant first, and drops higher bits: 0x0102 with
   bytes 2 gives {0x01, 0x02}. */
static void lm_putBigEndian(uint8_t* buffer, uint64_t bits, unsigned bytes)
{
  unsigned i;
  for (i = 0; i < bytes; ++i)
    buffer[i] = (uint8_t)(bits >> (8 * (bytes - 1 - i)));
}

/* Shifts each byte in from the right, so {0x01, 0x02} gives 0x0102. At most 8 bytes fit. */
static uint64_t lm_getBigEndian(const uint8_t* buffer, unsigned bytes)
{
  uint64_t bits = 0;
  unsigned i;
  for (i = 0; i < bytes; ++i)
    bits = (bits << 8) | buffer[i];
  return bits;
}

/* Signed values pass through the unsigned type of their width. An int8_t of -1 is written as 0xFF,
   and 0xFF read back converts through uint8_t to int8_t. */
#define LM_SERVICE_MARSHAL_INTEGER(name, bits_t)                                                     \
  void lm_service_marshal_##name(uint8_t* buffer, void* address)                                    \
  {                                                                                                  \
    lm_putBigEndian(buffer, (uint64_t)(bits_t)*(name*)address, sizeof(name));                      \
  }                                                                                                  \
  void lm_service_demarshal_##name(void* address, uint8_t* buffer)                                  \
  {                                                                                                  \
    *(name*)address = (name)(bits_t)lm_getBigEndian(buffer, sizeof(name));                         \
  }

LM_SERVICE_MARSHAL_INTEGER(int8_t, uint8_t)
LM_SERVICE_MARSHAL_INTEGER(uint8_t, uint8_t)
LM_SERVICE_MARSHAL_INTEGER(int16_t, uint16_t)
LM_SERVICE_MARSHAL_INTEGER(uint16_t, uint16_t)
LM_SERVICE_MARSHAL_INTEGER(int32_t, uint32_t)
LM_SERVICE_MARSHAL_INTEGER(uint32_t, uint32_t)
LM_SERVICE_MARSHAL_INTEGER(int64_t, uint64_t)
LM_SERVICE_MARSHAL_INTEGER(uint64_t, uint64_t)

void lm_service_marshal_bool(uint8_t* buffer, void* address)
{
  /* One byte, 1 or 0. On reading, any nonzero byte is true. */
  buffer[0] = *(bool*)address ? 1 : 0;
}

void lm_service_demarshal_bool(void* address, uint8_t* buffer)
{
  *(bool*)address = buffer[0] != 0;
}

/* The float's bit pattern is copied into an integer with memcpy and then written big-endian, so
   the value is sent bit for bit rather than converted. */
void lm_service_marshal_float(uint8_t* buffer, void* address)
{
  uint32_t bits;
  memcpy(&bits, address, sizeof bits);
  lm_putBigEndian(buffer, bits, sizeof bits);
}

void lm_service_demarshal_float(void* address, uint8_t* buffer)
{
  /* Reassembles the four bytes and copies the bits into the float unchanged. */
  uint32_t bits = (uint32_t)lm_getBigEndian(buffer, sizeof bits);
  memcpy(address, &bits, sizeof bits);
}

/* Same as the float case, with all 64 bits of the double. */
void lm_service_marshal_double(uint8_t* buffer, void* address)
{
  uint64_t bits;
  memcpy(&bits, address, sizeof bits);
  lm_putBigEndian(buffer, bits, sizeof bits);
}

void lm_service_demarshal_double(void* address, uint8_t* buffer)
{
  uint64_t bits = lm_getBigEndian(buffer, sizeof bits);
  memcpy(address, &bits, sizeof bits);
}
