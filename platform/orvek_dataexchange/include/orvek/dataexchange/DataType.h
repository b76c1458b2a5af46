#pragma once

// The types of data-exchange channels and the values that stand for them: U32 is held as std::uint32_t, I32 as
// std::int32_t, Float32 as float, String as std::string (UTF-8) and Float Array as orvek::core::Vector<float>.

#include <orvek/core/variant/Variant.h>

#include <string>

namespace orvek::dataexchange {

/// A channel's type, by the numbers that configurations and the wire use. Other numbers may arrive in a
/// configuration; they name no type this library can carry values of.
enum class DataType : int {
    Undefined = 0,
    U32 = 1,
    I32 = 2,
    Float32 = 3,
    String = 4,
    FloatArray = 9
};

/// "U32", "I32", "Float32", "String", "Float Array"; "Undefined" for 0 and "Unknown (n)" for another number n.
std::string dataTypeName(DataType type);

/// Whether values of the type can be carried: one of the five channel types.
bool isValueType(DataType type);

/// The value as the type holds it: numbers convert within range (a float to an integer type drops its fraction),
/// a Float Array takes a vector of numbers; an empty value when it does not convert or the type carries no
/// values.
core::Variant toChannelValue(const core::Variant& value, DataType type);

/// The type whose values are held as the value's type (float for Float32, and so on); Undefined for another.
DataType dataTypeOf(const core::Variant& value);

} // namespace orvek::dataexchange
