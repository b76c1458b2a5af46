/*
 * The data types of generated programs on the host, in place of the board's runtime library.
 * The scalar types map to the C99 types (see the host tool chain's type maps). The 2-D vector, the
 * point, the float vector and the list of points have the layouts below, which units' code templates
 * and the code generator's initialisers rely on; the other types without a fixed layout are named
 * here and have no storage in generated code.
 */
#ifndef LM_STDTYPES_H
#define LM_STDTYPES_H

#include <stdbool.h>
#include <stdint.h>

/* The most numbers a float vector holds. */
#define LM_FLOATVECTOR_CAPACITY 16

/* A 2-D vector of floats: {x, y}. */
typedef struct lm_vector2f {
  float x;
  float y;
} lm_vector2f_t;

/* A point: {x, y}, in float. */
typedef struct lm_pointf {
  float x;
  float y;
} lm_pointf_t;

/* A vector of floats: the first size numbers of data count. */
typedef struct lm_floatvector {
  uint32_t size;
  float data[LM_FLOATVECTOR_CAPACITY];
} lm_floatvector_t;

/* A list of points that generated code does not change: size points whose coordinates xy holds
   in turn (x1, y1, x2, y2, ...); xy may be null when size is 0. */
typedef struct lm_pointfvector {
  uint32_t size;
  const float* xy;
} lm_pointfvector_t;

typedef struct lm_string lm_string_t;
typedef struct lm_intvector lm_intvector_t;
typedef struct lm_uintvector lm_uintvector_t;
typedef struct lm_boolvector lm_boolvector_t;
typedef struct lm_pose lm_pose_t;
typedef struct lm_path lm_path_t;
typedef struct lm_point lm_point_t;
typedef struct lm_image lm_image_t;
typedef struct lm_stringlist lm_stringlist_t;
typedef struct lm_bytearray lm_bytearray_t;
typedef struct lm_motordebugdata lm_motordebugdata_t;
typedef struct lm_roi lm_roi_t;
typedef struct lm_segmentlist lm_segmentlist_t;
typedef struct lm_laserscan lm_laserscan_t;
typedef struct lm_grapplerreadings lm_grapplerreadings_t;
typedef struct lm_joblist lm_joblist_t;
typedef struct lm_intset lm_intset_t;
typedef struct lm_variantmap lm_variantmap_t;

#endif /* LM_STDTYPES_H */
