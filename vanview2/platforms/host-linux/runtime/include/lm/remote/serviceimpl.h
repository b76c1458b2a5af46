/*
 * The local service of a generated program: the functions through which a remote peer reads and
 * writes the program's service variables by object identifier. The generated configuration source
 * defines them; the host's main calls them for its --read-object and --write-object options.
 */
#ifndef LM_REMOTE_SERVICEIMPL_H
#define LM_REMOTE_SERVICEIMPL_H

#include "lm/remote/marshal.h"

#include <stdint.h>

/* An object identifier. */
typedef uint16_t lm_service_object_t;
/* The access flags of an object: 1 readable, 2 writable. */
typedef uint8_t lm_service_flags_t;

typedef enum lm_service_status
{
  LM_SERVICE_STATUS_SUCCESS = 0,
  LM_SERVICE_STATUS_INVALID_OBJECT_ID = 1,
  LM_SERVICE_STATUS_DATA_TYPE_MISMATCH = 2,
  LM_SERVICE_STATUS_ACCESS_DENIED = 3
} lm_service_status_t;

/* The flags of the object. */
lm_service_status_t lm_localService_getFlags(void* internal, lm_service_object_t object, lm_service_flags_t* buffer);
/* Reads the object into the buffer (at least 2 bytes, more for wider types); *size is the expected
   size (0: any) and becomes the object's size. */
lm_service_status_t lm_localService_read(void* internal, lm_service_object_t object, void* buffer, uint8_t* size);
/* Writes the value (of *size bytes; 0: the object's size) into the object; *size becomes the
   object's size. */
lm_service_status_t lm_localService_write(void* internal, lm_service_object_t object, void* value, uint8_t* size);

#endif /* LM_REMOTE_SERVICEIMPL_H */
