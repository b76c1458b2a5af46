#pragma once

#include <orvek/core/variant/Variant.h>

namespace orvek::core::variant {

// Arithmetic and comparison of values.
//
// Numbers of mixed types: the result has the wider operand's type by the rank bool < int8 < uint8 < int16 < uint16
// < int32 < uint32 < int64 < uint64 < float < double (bool counts as int32 in arithmetic); integer arithmetic wraps
// in that type. Division or modulo by zero gives an empty value. Comparisons are exact across signed, unsigned and
// floating-point operands. Text: addition concatenates, comparisons are lexicographic. Vectors compare element by
// element. Anything else gives an empty value, or false with ok=false; isNotEqual then still tells apart values
// that are not the same (it decides whether an output changed).
class Math {
public:
    static Math& singleton();
    static void init();
    static void done();

    Variant addition(const Variant& left, const Variant& right) const;
    Variant subtraction(const Variant& left, const Variant& right) const;
    Variant multiplication(const Variant& left, const Variant& right) const;
    Variant division(const Variant& left, const Variant& right) const;
    Variant modulo(const Variant& left, const Variant& right) const;

    bool isEqual(const Variant& left, const Variant& right, bool* ok = nullptr) const;
    bool isNotEqual(const Variant& left, const Variant& right, bool* ok = nullptr) const;
    bool isLess(const Variant& left, const Variant& right, bool* ok = nullptr) const;
    bool isLessEqual(const Variant& left, const Variant& right, bool* ok = nullptr) const;
    bool isGreater(const Variant& left, const Variant& right, bool* ok = nullptr) const;
    bool isGreaterEqual(const Variant& left, const Variant& right, bool* ok = nullptr) const;

    Math(const Math&) = delete;
    Math& operator=(const Math&) = delete;

private:
    Math() = default;
};

} // namespace orvek::core::variant
