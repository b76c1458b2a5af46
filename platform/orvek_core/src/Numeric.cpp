/*
 * Holds each scalar kind from bool to double in a Number of one of three domains (64-bit signed,
 * 64-bit unsigned or double), and converts, compares, formats and parses through that form.
 * toNumber lifts a scalar into a Number. convertNumber narrows it back to a target kind only when
 * the value fits. compareNumbers orders numbers of mixed domains exactly, without first turning
 * integers into doubles. makeScalar and vectorNumbers connect this form to Variant values.
 */
#include "Numeric.h"

#include <orvek/core/TextForm.h>

#include <cmath>
#include <limits>

namespace orvek::core::variant::detail {

namespace {

// These are exact powers of two at the edges of the int64 and uint64 ranges. Casting a double at
// or beyond them to an integer would be undefined, so such doubles are settled before any cast.
constexpr double twoPow63 = 9223372036854775808.0;
constexpr double twoPow64 = 18446744073709551616.0;

// Compares i with d: -1 when i is smaller, 1 when larger, 0 when equal, 2 for NaN. The integer
// part of d is compared as an int64, so no precision is lost. For example, i = 2^53 + 1 against d
// = 2^53 gives 1, although converting i to double would make the two equal.
int compareSignedFloating(std::int64_t i, double d) noexcept
{
    if (std::isnan(d)) {
        return 2;
    }
    // No int64 reaches 2^63, so i is smaller.
    if (d >= twoPow63) {
        return -1;
    }
    // -2^63 itself is in range; below it, every int64 is larger.
    if (d < -twoPow63) {
        return 1;
    }
    const double whole = std::trunc(d);
    const auto wi = static_cast<std::int64_t>(whole);
    if (i != wi) {
        return i < wi ? -1 : 1;
    }
    // The integer parts are equal, so the fraction decides. For i = 2 and d = 2.5 the fraction is
    // 0.5, so i is smaller. For i = -2 and d = -2.5 it is -0.5, so i is larger.
    const double fraction = d - whole;
    return fraction > 0 ? -1 : (fraction < 0 ? 1 : 0);
}

// This is the unsigned counterpart: a negative d is below every u. After the range checks the
// fraction can only be zero or positive.
int compareUnsignedFloating(std::uint64_t u, double d) noexcept
{
    if (std::isnan(d)) {
        return 2;
    }
    if (d < 0) {
        return 1;
    }
    if (d >= twoPow64) {
        return -1;
    }
    const double whole = std::trunc(d);
    const auto wu = static_cast<std::uint64_t>(whole);
    if (u != wu) {
        return u < wu ? -1 : 1;
    }
    return d - whole > 0 ? -1 : 0;
}

template <class T>
bool fitsInteger(const Number& n) noexcept
{
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    switch (n.domain) {
    case Number::Domain::Signed:
        if constexpr (std::is_signed_v<T>) {
            return n.i >= lo && n.i <= hi;
        } else {
            return n.i >= 0 && static_cast<std::uint64_t>(n.i) <= hi;
        }
    case Number::Domain::Unsigned:
        return n.u <= static_cast<std::uint64_t>(hi);
    case Number::Domain::Floating: {
        if (!std::isfinite(n.d)) {
            return false;
        }
        const double whole = std::trunc(n.d);
        // lo and hi + 1 are exact in double for every integer width (powers of two or small).
        const double upper = static_cast<double>(hi / 2 + 1) * 2.0;
        return whole >= static_cast<double>(lo) && whole < upper;
    }
    }
    return false;
}

template <class T>
T integerValue(const Number& n) noexcept
{
    switch (n.domain) {
    case Number::Domain::Signed:
        return static_cast<T>(n.i);
    case Number::Domain::Unsigned:
        return static_cast<T>(n.u);
    case Number::Domain::Floating:
        break;
    }
    return static_cast<T>(std::trunc(n.d));
}

template <class T>
bool convertInteger(const Number& n, T& out) noexcept
{
    if (!fitsInteger<T>(n)) {
        return false;
    }
    out = integerValue<T>(n);
    return true;
}

double floatingValue(const Number& n) noexcept
{
    switch (n.domain) {
    case Number::Domain::Signed:
        return static_cast<double>(n.i);
    case Number::Domain::Unsigned:
        return static_cast<double>(n.u);
    case Number::Domain::Floating:
        break;
    }
    return n.d;
}

} // namespace

// Any kind declared from Bool through Double counts, so bool is numeric while isIntegerKind
// excludes it.
bool isNumericKind(Kind kind) noexcept
{
    return kind >= Kind::Bool && kind <= Kind::Double;
}

bool isIntegerKind(Kind kind) noexcept
{
    return kind >= Kind::Int8 && kind <= Kind::UInt64;
}

bool isSignedKind(Kind kind) noexcept
{
    return kind == Kind::Int8 || kind == Kind::Int16 || kind == Kind::Int32 || kind == Kind::Int64;
}

// Float counts 32 bits. The default gives 64 for Int64, UInt64, Double and any other kind.
unsigned widthOf(Kind kind) noexcept
{
    switch (kind) {
    case Kind::Bool: return 1;
    case Kind::Int8: case Kind::UInt8: return 8;
    case Kind::Int16: case Kind::UInt16: return 16;
    case Kind::Int32: case Kind::UInt32: case Kind::Float: return 32;
    default: return 64;
    }
}

// Each of these constructors tags the widest kind of its domain; toNumber then overwrites that tag
// with the scalar's own kind.
Number fromSigned(std::int64_t value) noexcept
{
    Number n;
    n.kind = Kind::Int64;
    n.domain = Number::Domain::Signed;
    n.i = value;
    return n;
}

Number fromUnsigned(std::uint64_t value) noexcept
{
    Number n;
    n.kind = Kind::UInt64;
    n.domain = Number::Domain::Unsigned;
    n.u = value;
    return n;
}

Number fromFloating(double value) noexcept
{
    Number n;
    n.kind = Kind::Double;
    n.domain = Number::Domain::Floating;
    n.d = value;
    return n;
}

// Bool maps to signed 0 or 1, and float widens to double. A kind with no case leaves out
// untouched.
bool toNumber(Kind kind, const Scalar& s, Number& out) noexcept
{
    switch (kind) {
    case Kind::Bool: out = fromSigned(s.b ? 1 : 0); break;
    case Kind::Int8: out = fromSigned(s.i8); break;
    case Kind::UInt8: out = fromUnsigned(s.u8); break;
    case Kind::Int16: out = fromSigned(s.i16); break;
    case Kind::UInt16: out = fromUnsigned(s.u16); break;
    case Kind::Int32: out = fromSigned(s.i32); break;
    case Kind::UInt32: out = fromUnsigned(s.u32); break;
    case Kind::Int64: out = fromSigned(s.i64); break;
    case Kind::UInt64: out = fromUnsigned(s.u64); break;
    case Kind::Float: out = fromFloating(s.f); break;
    case Kind::Double: out = fromFloating(s.d); break;
    default: return false;
    }
    out.kind = kind;
    return true;
}

bool convertNumber(const Number& n, Kind target, Scalar& out) noexcept
{
    out.u64 = 0;
    switch (target) {
    case Kind::Bool:
        // Any nonzero value gives true, so infinities are true and -0.0 is false.
        if (n.domain == Number::Domain::Floating && std::isnan(n.d)) {
            return false;
        }
        out.b = n.domain == Number::Domain::Signed ? n.i != 0
              : n.domain == Number::Domain::Unsigned ? n.u != 0
              : n.d != 0.0;
        return true;
    case Kind::Int8: return convertInteger(n, out.i8);
    case Kind::UInt8: return convertInteger(n, out.u8);
    case Kind::Int16: return convertInteger(n, out.i16);
    case Kind::UInt16: return convertInteger(n, out.u16);
    case Kind::Int32: return convertInteger(n, out.i32);
    case Kind::UInt32: return convertInteger(n, out.u32);
    case Kind::Int64: return convertInteger(n, out.i64);
    case Kind::UInt64: return convertInteger(n, out.u64);
    case Kind::Float: {
        const double d = floatingValue(n);
        // Infinities and NaN skip this check and convert as they are.
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            // Beyond float's range unless it rounds down to the largest float.
            const auto rounded = static_cast<float>(d);
            if (std::isinf(rounded)) {
                return false;
            }
        }
        out.f = static_cast<float>(d);
        return true;
    }
    case Kind::Double:
        out.d = floatingValue(n);
        return true;
    default:
        return false;
    }
}

// Two floating numbers compare as doubles. A floating number and an integer go through the exact
// helpers. Signed and unsigned integers compare as unsigned once the signed one is known to be
// non-negative.
int compareNumbers(const Number& a, const Number& b) noexcept
{
    using D = Number::Domain;
    if (a.domain == D::Floating && b.domain == D::Floating) {
        if (std::isnan(a.d) || std::isnan(b.d)) {
            return 2;
        }
        return a.d < b.d ? -1 : (a.d > b.d ? 1 : 0);
    }
    if (a.domain == D::Floating) {
        const int r = b.domain == D::Signed ? compareSignedFloating(b.i, a.d) : compareUnsignedFloating(b.u, a.d);
        // The helpers take the integer first, so their answer is negated; the NaN result 2 stays
        // 2.
        return r == 2 ? 2 : -r;
    }
    if (b.domain == D::Floating) {
        return a.domain == D::Signed ? compareSignedFloating(a.i, b.d) : compareUnsignedFloating(a.u, b.d);
    }
    if (a.domain == D::Signed && b.domain == D::Signed) {
        return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    }
    if (a.domain == D::Unsigned && b.domain == D::Unsigned) {
        return a.u < b.u ? -1 : (a.u > b.u ? 1 : 0);
    }
    if (a.domain == D::Signed) {
        // A negative signed value is below every unsigned one; for example, -1 against 0 gives -1.
        if (a.i < 0) {
            return -1;
        }
        const auto au = static_cast<std::uint64_t>(a.i);
        return au < b.u ? -1 : (au > b.u ? 1 : 0);
    }
    if (b.i < 0) {
        return 1;
    }
    const auto bu = static_cast<std::uint64_t>(b.i);
    return a.u < bu ? -1 : (a.u > bu ? 1 : 0);
}

std::string formatScalar(Kind kind, const Scalar& s)
{
    switch (kind) {
    case Kind::Bool: return text::format(s.b);
    case Kind::Int8: return text::format(static_cast<int>(s.i8));
    case Kind::UInt8: return text::format(static_cast<unsigned>(s.u8));
    case Kind::Int16: return text::format(s.i16);
    case Kind::UInt16: return text::format(s.u16);
    case Kind::Int32: return text::format(s.i32);
    case Kind::UInt32: return text::format(s.u32);
    case Kind::Int64: return text::format(s.i64);
    case Kind::UInt64: return text::format(s.u64);
    case Kind::Float: return text::format(s.f);
    case Kind::Double: return text::format(s.d);
    default: return std::string();
    }
}

// On failure the scalar keeps zero, since the text parsers write their output only on success.
bool parseScalar(const std::string& t, Kind kind, Scalar& out)
{
    out.u64 = 0;
    switch (kind) {
    case Kind::Bool: return text::parse(t, out.b);
    case Kind::Int8: return text::parse(t, out.i8);
    case Kind::UInt8: return text::parse(t, out.u8);
    case Kind::Int16: return text::parse(t, out.i16);
    case Kind::UInt16: return text::parse(t, out.u16);
    case Kind::Int32: return text::parse(t, out.i32);
    case Kind::UInt32: return text::parse(t, out.u32);
    case Kind::Int64: return text::parse(t, out.i64);
    case Kind::UInt64: return text::parse(t, out.u64);
    case Kind::Float: return text::parse(t, out.f);
    case Kind::Double: return text::parse(t, out.d);
    default: return false;
    }
}

// These names equal the first names Serializer registers for each scalar kind. Any other kind gets
// the empty text.
const char* scalarName(Kind kind) noexcept
{
    switch (kind) {
    case Kind::Bool: return "bool";
    case Kind::Int8: return "int8";
    case Kind::UInt8: return "uint8";
    case Kind::Int16: return "int16";
    case Kind::UInt16: return "uint16";
    case Kind::Int32: return "int32";
    case Kind::UInt32: return "uint32";
    case Kind::Int64: return "int64";
    case Kind::UInt64: return "uint64";
    case Kind::Float: return "float";
    case Kind::Double: return "double";
    default: return "";
    }
}

} // namespace orvek::core::variant::detail

namespace orvek::core::variant::detail {

// Each case builds the Variant from the member that matches the kind. Other kinds give an empty
// Variant.
Variant makeScalar(Kind kind, const Scalar& s)
{
    switch (kind) {
    case Kind::Bool: return Variant(s.b);
    case Kind::Int8: return Variant(s.i8);
    case Kind::UInt8: return Variant(s.u8);
    case Kind::Int16: return Variant(s.i16);
    case Kind::UInt16: return Variant(s.u16);
    case Kind::Int32: return Variant(s.i32);
    case Kind::UInt32: return Variant(s.u32);
    case Kind::Int64: return Variant(s.i64);
    case Kind::UInt64: return Variant(s.u64);
    case Kind::Float: return Variant(s.f);
    case Kind::Double: return Variant(s.d);
    default: return Variant();
    }
}

} // namespace orvek::core::variant::detail

#include <orvek/core/Vector.h>

namespace orvek::core::variant::detail {

namespace {

// For any value that is not a Vector<T>, returns false and leaves out untouched. Floating elements
// go to the floating domain, signed elements and bools (as 0 or 1) to the signed domain, and the
// rest to unsigned.
template <class T>
bool appendNumbers(const Variant& value, std::vector<Number>& out)
{
    const auto* vector = value.get<core::Vector<T>>();
    if (!vector) {
        return false;
    }
    out.clear();
    out.reserve(vector->size());
    for (const T element : *vector) {
        Number n = std::is_floating_point_v<T> ? fromFloating(static_cast<double>(element))
                 : std::is_signed_v<T> || std::is_same_v<T, bool> ? fromSigned(static_cast<std::int64_t>(element))
                 : fromUnsigned(static_cast<std::uint64_t>(element));
        n.kind = scalarKind<T>();
        out.push_back(n);
    }
    return true;
}

} // namespace

bool vectorNumbers(const Variant& value, std::vector<Number>& out)
{
    // Tries the four element types in turn and stops at the first one that matches.
    return appendNumbers<float>(value, out) || appendNumbers<int>(value, out)
        || appendNumbers<unsigned int>(value, out) || appendNumbers<bool>(value, out);
}

} // namespace orvek::core::variant::detail

namespace orvek::core::variant::detail {

bool isNumberVector(const Variant& value) noexcept
{
    return value.is<core::Vector<float>>() || value.is<core::Vector<int>>() || value.is<core::Vector<unsigned int>>()
        || value.is<core::Vector<bool>>();
}

} // namespace orvek::core::variant::detail
