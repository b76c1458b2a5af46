/*
 * Arithmetic and comparison on Variants. Two numeric scalars are widened to Number, and the result
 * kind is the greater of their kinds in Kind order, with Bool counted as Int32. Floating kinds are
 * computed in double; integer kinds are computed in 64-bit words masked to the kind's width, so
 * overflow wraps. Division or modulo by zero gives an empty Variant, adding two strings
 * concatenates them, and other pairs give an empty Variant. Comparisons go through order: equality
 * accepts any pair, while the ordering tests accept only numbers or two strings.
 */
#include <orvek/core/variant/Math.h>

#include "Numeric.h"

#include <algorithm>
#include <cmath>

namespace orvek::core::variant {

using detail::Kind;
using detail::Number;

namespace {

enum class Op { Add, Sub, Mul, Div, Mod };

// Bool is promoted so that true + true gives the Int32 value 2.
Kind arithmeticKind(Kind kind)
{
    return kind == Kind::Bool ? Kind::Int32 : kind;
}

// For a Float result, integer operands are rounded to float first: Int32 16777217 becomes
// 16777216.
double operandAs(const Number& n, Kind kind)
{
    switch (n.domain) {
    case Number::Domain::Signed:
        return kind == Kind::Float ? static_cast<double>(static_cast<float>(n.i)) : static_cast<double>(n.i);
    case Number::Domain::Unsigned:
        return kind == Kind::Float ? static_cast<double>(static_cast<float>(n.u)) : static_cast<double>(n.u);
    case Number::Domain::Floating:
        break;
    }
    return n.d;
}

Variant floating(const Number& a, const Number& b, Kind kind, Op op)
{
    const double x = operandAs(a, kind);
    const double y = operandAs(b, kind);
    double r = 0.0;
    switch (op) {
    case Op::Add: r = x + y; break;
    case Op::Sub: r = x - y; break;
    case Op::Mul: r = x * y; break;
    case Op::Div:
        // A zero divisor gives an empty Variant instead of an infinity or NaN.
        if (y == 0.0) {
            return Variant();
        }
        r = x / y;
        break;
    case Op::Mod:
        if (y == 0.0) {
            return Variant();
        }
        r = std::fmod(x, y);
        break;
    }
    // A Float result is rounded once, after computing in double.
    return kind == Kind::Float ? Variant(static_cast<float>(r)) : Variant(r);
}

std::uint64_t bitsOf(const Number& n)
{
    // Signed values keep their two's-complement bits, so -1 becomes all ones.
    return n.domain == Number::Domain::Signed ? static_cast<std::uint64_t>(n.i) : n.u;
}

// For width 8, bits 0xFF: 0xFF ^ 0x80 = 0x7F, and 0x7F - 0x80 wraps to -1. width must be between 1
// and 64.
std::int64_t signExtend(std::uint64_t bits, unsigned width)
{
    if (width == 64) {
        return static_cast<std::int64_t>(bits);
    }
    const std::uint64_t sign = std::uint64_t(1) << (width - 1);
    return static_cast<std::int64_t>((bits ^ sign) - sign);
}

// Integer arithmetic in the result kind, wrapping modulo its width.
Variant integer(const Number& a, const Number& b, Kind kind, Op op)
{
    const unsigned width = detail::widthOf(kind);
    // Width 8 gives 0xFF; 64 is handled separately because a 64-bit shift of a 64-bit value is
    // undefined.
    const std::uint64_t mask = width == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
    const std::uint64_t x = bitsOf(a) & mask;
    const std::uint64_t y = bitsOf(b) & mask;
    std::uint64_t r = 0;
    switch (op) {
    // For Int8, 100 + 100 = 200, masked to 0xC8, which sign-extends to -56 below.
    case Op::Add: r = x + y; break;
    case Op::Sub: r = x - y; break;
    case Op::Mul: r = x * y; break;
    case Op::Div:
    case Op::Mod:
        if (y == 0) {
            return Variant();
        }
        if (detail::isSignedKind(kind)) {
            const std::int64_t sx = signExtend(x, width);
            const std::int64_t sy = signExtend(y, width);
            if (sy == -1) {
                // The most negative value divided by -1 wraps to itself instead of trapping.
                r = op == Op::Div ? std::uint64_t(0) - x : 0;
            } else {
                // C++ division truncates toward zero: -7 / 2 is -3 and -7 % 2 is -1.
                r = static_cast<std::uint64_t>(op == Op::Div ? sx / sy : sx % sy);
            }
        } else {
            r = op == Op::Div ? x / y : x % y;
        }
        break;
    }
    // Re-extended so that signed kinds carry their sign into the Number.
    detail::Number result = detail::isSignedKind(kind) ? detail::fromSigned(signExtend(r & mask, width))
                                                       : detail::fromUnsigned(r & mask);
    detail::Scalar scalar{};
    detail::convertNumber(result, kind, scalar);
    return detail::makeScalar(kind, scalar);
}

Variant arithmetic(const Variant& left, const Variant& right, Op op)
{
    Number a;
    Number b;
    if (detail::toNumber(left.kind(), left.scalar(), a) && detail::toNumber(right.kind(), right.scalar(), b)) {
        // Int8 with Double gives Double; UInt8 with Bool gives the greater of UInt8 and Int32 in
        // Kind order.
        const Kind kind = std::max(arithmeticKind(a.kind), arithmeticKind(b.kind));
        if (kind == Kind::Float || kind == Kind::Double) {
            return floating(a, b, kind, op);
        }
        return integer(a, b, kind, op);
    }
    // Only addition has a meaning beyond numbers, and only for two strings.
    if (op == Op::Add) {
        const std::string* x = left.get<std::string>();
        const std::string* y = right.get<std::string>();
        if (x && y) {
            return Variant(*x + *y);
        }
    }
    return Variant();
}

// Whether two numbers of that kind are equal (a NaN equals nothing).
bool sameNumber(Kind kind, const detail::Scalar& a, const detail::Scalar& b)
{
    switch (kind) {
    case Kind::Bool: return a.b == b.b;
    case Kind::Int8: return a.i8 == b.i8;
    case Kind::UInt8: return a.u8 == b.u8;
    case Kind::Int16: return a.i16 == b.i16;
    case Kind::UInt16: return a.u16 == b.u16;
    case Kind::Int32: return a.i32 == b.i32;
    case Kind::UInt32: return a.u32 == b.u32;
    case Kind::Int64: return a.i64 == b.i64;
    case Kind::UInt64: return a.u64 == b.u64;
    case Kind::Float: return a.f == b.f;
    case Kind::Double: return a.d == b.d;
    default: return false;
    }
}

// Unordered comes from a number comparison whose result is not -1, 0 or 1.
enum class Order { Less, Equal, Greater, Unordered, Unequal, Incomparable };

Order fromCompare(int r)
{
    switch (r) {
    case -1: return Order::Less;
    case 0: return Order::Equal;
    case 1: return Order::Greater;
    default: return Order::Unordered;
    }
}

// The order of two values. Unequal: known to differ, but not ordered (vectors, empty against non-empty).
// Incomparable: not values Math compares; told apart only by identity.
Order order(const Variant& left, const Variant& right)
{
    Number a;
    Number b;
    if (detail::toNumber(left.kind(), left.scalar(), a) && detail::toNumber(right.kind(), right.scalar(), b)) {
        return fromCompare(detail::compareNumbers(a, b));
    }
    // An empty value equals only another empty value.
    if (left.isEmpty() || right.isEmpty()) {
        return left.isEmpty() && right.isEmpty() ? Order::Equal : Order::Unequal;
    }
    const std::string* x = left.get<std::string>();
    const std::string* y = right.get<std::string>();
    if (x && y) {
        const int r = x->compare(*y);
        return r < 0 ? Order::Less : (r > 0 ? Order::Greater : Order::Equal);
    }
    // Anything other than number vectors is left to identity.
    if (!detail::isNumberVector(left) || !detail::isNumberVector(right)) {
        return Order::Incomparable;
    }
    // Vectors of the same type are compared with Variant's own ==.
    if (detail::sameType(left.type(), right.type())) {
        return left == right ? Order::Equal : Order::Unequal;
    }
    std::vector<Number> xs;
    std::vector<Number> ys;
    // Vectors of different types are compared element by element, so floatvector {1, 2} equals
    // intvector {1, 2}; different lengths are Unequal.
    if (detail::vectorNumbers(left, xs) && detail::vectorNumbers(right, ys)) {
        if (xs.size() != ys.size()) {
            return Order::Unequal;
        }
        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (detail::compareNumbers(xs[i], ys[i]) != 0) {
                return Order::Unequal;
            }
        }
        return Order::Equal;
    }
    return Order::Incomparable;
}

bool ordered(const Variant& left, const Variant& right, bool* ok, bool less, bool equal, bool greater)
{
    // Only numeric scalars or two strings are ordered: for two vectors isLess returns false with
    // ok false.
    const bool numbers = detail::isNumericKind(left.kind()) && detail::isNumericKind(right.kind());
    const bool texts = left.is<std::string>() && right.is<std::string>();
    if (ok) {
        *ok = numbers || texts;
    }
    if (!numbers && !texts) {
        return false;
    }
    const Order o = order(left, right);
    // Unordered and Unequal satisfy no test, so isLess and isGreaterEqual can both be false for
    // the same pair.
    return (o == Order::Less && less) || (o == Order::Equal && equal) || (o == Order::Greater && greater);
}

} // namespace

Math& Math::singleton()
{
    // Never deleted, so it remains usable while static objects are destroyed.
    static Math* instance = new Math;
    return *instance;
}

void Math::init()
{
    singleton();
}

// Nothing to release; the instance remains.
void Math::done() {}

Variant Math::addition(const Variant& left, const Variant& right) const { return arithmetic(left, right, Op::Add); }
Variant Math::subtraction(const Variant& left, const Variant& right) const { return arithmetic(left, right, Op::Sub); }
Variant Math::multiplication(const Variant& left, const Variant& right) const { return arithmetic(left, right, Op::Mul); }
Variant Math::division(const Variant& left, const Variant& right) const { return arithmetic(left, right, Op::Div); }
Variant Math::modulo(const Variant& left, const Variant& right) const { return arithmetic(left, right, Op::Mod); }

bool Math::isEqual(const Variant& left, const Variant& right, bool* ok) const
{
    // Two numbers of one kind compare as that kind does (the path every cycle of a run takes): the
    // same answer as the general comparison below, without widening both first.
    if (left.kind() == right.kind() && detail::isNumericKind(left.kind())) {
        if (ok) {
            *ok = true;
        }
        return sameNumber(left.kind(), left.scalar(), right.scalar());
    }
    const Order o = order(left, right);
    // No order applies: ok reports false, but an answer is still given by ==.
    if (o == Order::Incomparable) {
        if (ok) {
            *ok = false;
        }
        // Same type and contents where the type compares, otherwise the same write.
        return left == right;
    }
    if (ok) {
        *ok = true;
    }
    return o == Order::Equal;
}

bool Math::isNotEqual(const Variant& left, const Variant& right, bool* ok) const
{
    // A negation, so it is true for Unordered and Unequal pairs, and when ok is false it gives the
    // opposite of ==.
    return !isEqual(left, right, ok);
}

bool Math::isLess(const Variant& left, const Variant& right, bool* ok) const
{
    return ordered(left, right, ok, true, false, false);
}

bool Math::isLessEqual(const Variant& left, const Variant& right, bool* ok) const
{
    return ordered(left, right, ok, true, true, false);
}

bool Math::isGreater(const Variant& left, const Variant& right, bool* ok) const
{
    return ordered(left, right, ok, false, false, true);
}

bool Math::isGreaterEqual(const Variant& left, const Variant& right, bool* ok) const
{
    return ordered(left, right, ok, false, true, true);
}

} // namespace orvek::core::variant
