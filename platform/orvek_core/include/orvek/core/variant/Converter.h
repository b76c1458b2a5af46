#pragma once

#include <orvek/core/variant/Variant.h>

#include <string>

namespace orvek::core::variant {

// Converts values to the types the serializer names. The converted value keeps the stamp of the original: it is
// the same write, seen as another type.
class Converter {
public:
    static Converter& singleton();

    // The value as the named type: numbers convert among themselves (integers range-checked, floating point to
    // integers truncated toward zero), bool to and from 0/1, text is parsed through the serializer, any value with
    // a text form converts to "string", vectors convert element by element, a single number to and from a vector of
    // one element. An empty Variant and ok=false when it cannot.
    Variant convert(const Variant& value, const std::string& typeName, bool* ok = nullptr) const;

    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

private:
    Converter() = default;
};

} // namespace orvek::core::variant
