/*
 * Marshalling of service variables: a value is copied between a variable of the program and a
 * protocol buffer, in network byte order (most significant byte first), for each scalar C type that
 * the host tool chain maps; a bool takes one byte (0 or 1).
 */
#ifndef LM_REMOTE_MARSHAL_H
#define LM_REMOTE_MARSHAL_H

#include <stdbool.h>
#include <stdint.h>

/* Writes the value at address into the buffer. */
typedef void (*lm_service_marshalCallback_t)(uint8_t* buffer, void* address);
/* Reads the buffer into the value at address. */
typedef void (*lm_service_demarshalCallback_t)(void* address, uint8_t* buffer);

#define LM_SERVICE_MARSHAL_DECLARE(name)                                                            \
  void lm_service_marshal_##name(uint8_t* buffer, void* address);                                  \
  void lm_service_demarshal_##name(void* address, uint8_t* buffer);

LM_SERVICE_MARSHAL_DECLARE(bool)
LM_SERVICE_MARSHAL_DECLARE(int8_t)
LM_SERVICE_MARSHAL_DECLARE(uint8_t)
LM_SERVICE_MARSHAL_DECLARE(int16_t)
LM_SERVICE_MARSHAL_DECLARE(uint16_t)
LM_SERVICE_MARSHAL_DECLARE(int32_t)
LM_SERVICE_MARSHAL_DECLARE(uint32_t)
LM_SERVICE_MARSHAL_DECLARE(int64_t)
LM_SERVICE_MARSHAL_DECLARE(uint64_t)
LM_SERVICE_MARSHAL_DECLARE(float)
LM_SERVICE_MARSHAL_DECLARE(double)

#undef LM_SERVICE_MARSHAL_DECLARE

#endif /* LM_REMOTE_MARSHAL_H */
