#pragma once

#include <orvek/core/variant/Variant.h>

#include <cstdint>

// Numbers of any scalar kind in one form, for conversions, arithmetic and comparisons.
namespace orvek::core::variant::detail {

struct Number {
    enum class Domain : std::uint8_t { Signed, Unsigned, Floating };

    Kind kind = Kind::Empty;
    Domain domain = Domain::Signed;
    std::int64_t i = 0;  // Signed (bool as 0 or 1)
    std::uint64_t u = 0; // Unsigned
    double d = 0.0;      // Floating (float widened exactly)
};

bool isNumericKind(Kind kind) noexcept;
bool isIntegerKind(Kind kind) noexcept;
bool isSignedKind(Kind kind) noexcept;
// Bit width of an integer kind (bool: 1).
unsigned widthOf(Kind kind) noexcept;

// The number a scalar holds; false for empty and heap values.
bool toNumber(Kind kind, const Scalar& scalar, Number& out) noexcept;
Number fromSigned(std::int64_t value) noexcept;
Number fromUnsigned(std::uint64_t value) noexcept;
Number fromFloating(double value) noexcept;

// Converts a number to a scalar kind. Integers must fit; floating point is truncated toward zero first and must
// fit; NaN converts to no integer and to no bool; a finite double beyond float's range converts to no float.
bool convertNumber(const Number& number, Kind target, Scalar& out) noexcept;

// -1, 0 or 1 as the exact mathematical order of the two numbers; 2 when either is NaN.
int compareNumbers(const Number& a, const Number& b) noexcept;

// The text form of a scalar.
std::string formatScalar(Kind kind, const Scalar& scalar);
// Parses text as a scalar of the kind.
bool parseScalar(const std::string& text, Kind kind, Scalar& out);
// The serializer's name of a scalar kind.
const char* scalarName(Kind kind) noexcept;

} // namespace orvek::core::variant::detail

namespace orvek::core::variant::detail {

// A new value (new stamp) of a scalar kind.
Variant makeScalar(Kind kind, const Scalar& scalar);

} // namespace orvek::core::variant::detail

#include <vector>

namespace orvek::core::variant::detail {

// The elements of a value holding Vector<float>, Vector<int>, Vector<unsigned int> or Vector<bool>; false for any
// other value.
bool vectorNumbers(const Variant& value, std::vector<Number>& out);
bool isNumberVector(const Variant& value) noexcept;

} // namespace orvek::core::variant::detail
