#pragma once

// How the units that compute in single precision read a number, so that they compute as their generated C does:
// the C templates convert every input with a cast to float, `(float)(value)`.

#include <orvek/core/variant/Variant.h>

namespace unitframe {

/// The value as float, converted as C converts it: a double beyond float's range becomes the infinity of its sign
/// (which the units' rule for results that are no finite number then writes as 0, with its warning), where
/// Variant::toFloat gives 0 without a word; every other value as Variant::toFloat gives it.
inline float asFloat(const orvek::core::Variant& value) {
    if (const float* number = value.get<float>())
        return *number;
    // An IEEE conversion, as the C compilers of the targets do it: out of range, it rounds to the infinity.
    if (const double* number = value.get<double>())
        return static_cast<float>(*number);
    return value.toFloat();
}

} // namespace unitframe
