/*
 * Converts a Variant to a type given by name. If the serializer reports that the value already
 * holds that type, the value is returned unchanged. Otherwise a fixed name table picks a scalar,
 * string or vector target: numbers are narrowed with detail::convertNumber, text is parsed, and
 * any name outside the table is passed with the text to Serializer::load. Converter::convert wraps
 * this, copies the source's m_id onto each successful result and reports success through an
 * optional flag.
 */
#include <orvek/core/variant/Converter.h>
#include <orvek/core/variant/Serializer.h>

#include <orvek/core/Vector.h>

#include "Numeric.h"

#include <map>

namespace orvek::core::variant {

using detail::Kind;
using detail::Number;

namespace {

// The kind of conversion a type name selects; Other means the name is not in the table, so only
// the serializer can handle it.
enum class Target { Other, Scalar, String, Vector };

struct TargetType {
    Target target = Target::Other;
    Kind kind = Kind::Empty; // of the scalar, or of the vector's elements
};

// Exact, case-sensitive lookup: "uint" gives a UInt32 scalar, while "Int" is not in the table and
// gives a default TargetType, which is Other with Kind::Empty.
TargetType resolve(const std::string& name)
{
    // Built once on first use; several names are aliases ("int" and "int32", "float" and
    // "float32").
    static const std::map<std::string, TargetType> builtIn = {
        {"bool", {Target::Scalar, Kind::Bool}},       {"int8", {Target::Scalar, Kind::Int8}},
        {"uint8", {Target::Scalar, Kind::UInt8}},     {"int16", {Target::Scalar, Kind::Int16}},
        {"uint16", {Target::Scalar, Kind::UInt16}},   {"int32", {Target::Scalar, Kind::Int32}},
        {"int", {Target::Scalar, Kind::Int32}},       {"uint32", {Target::Scalar, Kind::UInt32}},
        {"uint", {Target::Scalar, Kind::UInt32}},     {"int64", {Target::Scalar, Kind::Int64}},
        {"uint64", {Target::Scalar, Kind::UInt64}},   {"float", {Target::Scalar, Kind::Float}},
        {"float32", {Target::Scalar, Kind::Float}},   {"double", {Target::Scalar, Kind::Double}},
        {"float64", {Target::Scalar, Kind::Double}},  {"string", {Target::String, Kind::Empty}},
        {"floatvector", {Target::Vector, Kind::Float}}, {"intvector", {Target::Vector, Kind::Int32}},
        {"uintvector", {Target::Vector, Kind::UInt32}}, {"boolvector", {Target::Vector, Kind::Bool}},
    };
    const auto it = builtIn.find(name);
    return it == builtIn.end() ? TargetType() : it->second;
}

// Converts each number to the element kind and stops at the first one that fails, leaving out
// untouched in that case.
template <class T>
bool buildVector(const std::vector<Number>& numbers, Kind kind, Variant& out)
{
    Vector<T> result;
    result.reserve(numbers.size());
    for (const Number& n : numbers) {
        detail::Scalar element{};
        if (!detail::convertNumber(n, kind, element)) {
            return false;
        }
        // Reads the converted value from the Scalar as T; makeVector pairs each T with the kind
        // that convertNumber wrote.
        result.push_back(*reinterpret_cast<const T*>(&element));
    }
    out = Variant(std::move(result));
    return true;
}

// Only these four element kinds have vector types here; any other kind fails.
bool makeVector(const std::vector<Number>& numbers, Kind kind, Variant& out)
{
    switch (kind) {
    case Kind::Float: return buildVector<float>(numbers, kind, out);
    case Kind::Int32: return buildVector<int>(numbers, kind, out);
    case Kind::UInt32: return buildVector<unsigned int>(numbers, kind, out);
    case Kind::Bool: return buildVector<bool>(numbers, kind, out);
    default: return false;
    }
}

// The value as one number: a scalar, or a vector of exactly one element.
bool singleNumber(const Variant& value, Number& out)
{
    // A scalar counts directly; a number vector counts only with one element, so floatvector {2.5}
    // gives 2.5 and {1, 2} or {} fails.
    if (detail::toNumber(value.kind(), value.scalar(), out)) {
        return true;
    }
    std::vector<Number> numbers;
    if (detail::vectorNumbers(value, numbers) && numbers.size() == 1) {
        out = numbers.front();
        return true;
    }
    return false;
}

Variant convertValue(const Variant& value, const std::string& typeName, bool& ok)
{
    // Cleared first, so every path that does not set it reports failure.
    ok = false;
    // An empty value converts to nothing and reports failure.
    if (value.isEmpty()) {
        return Variant();
    }
    const Serializer& serializer = Serializer::singleton();
    if (serializer.holdsType(value, typeName)) {
        ok = true;
        return value;
    }
    // Non-null only when the value holds a std::string; the text is used only after the numeric
    // routes fail.
    const std::string* text = value.get<std::string>();
    const TargetType target = resolve(typeName);
    switch (target.target) {
    case Target::Scalar: {
        Number number;
        detail::Scalar scalar{};
        // A numeric reading takes precedence over parsing text.
        if (singleNumber(value, number)) {
            ok = detail::convertNumber(number, target.kind, scalar);
        } else if (text) {
            ok = detail::parseScalar(*text, target.kind, scalar);
        }
        return ok ? detail::makeScalar(target.kind, scalar) : Variant();
    }
    case Target::String: {
        std::string converted = value.toString(&ok);
        return ok ? Variant(std::move(converted)) : Variant();
    }
    case Target::Vector: {
        std::vector<Number> numbers;
        Number number;
        Variant result;
        // A number vector converts element by element, and a lone scalar becomes a one-element
        // vector, e.g. int 3 to "floatvector" gives {3.0f}.
        if (detail::vectorNumbers(value, numbers)) {
            ok = makeVector(numbers, target.kind, result);
        } else if (detail::toNumber(value.kind(), value.scalar(), number)) {
            ok = makeVector({number}, target.kind, result);
        } else if (text) {
            result = serializer.load(*text, typeName, &ok);
        }
        return ok ? result : Variant();
    }
    case Target::Other:
        break;
    }
    // For names outside the table only text can be loaded; any other value gives an empty Variant
    // with ok false.
    return text ? serializer.load(*text, typeName, &ok) : Variant();
}

} // namespace

Converter& Converter::singleton()
{
    // Allocated once and never deleted, so it remains usable while static objects are destroyed.
    static Converter* instance = new Converter;
    return *instance;
}

Variant Converter::convert(const Variant& value, const std::string& typeName, bool* ok) const
{
    // A local flag, so callers may pass a null ok.
    bool done = false;
    Variant result = convertValue(value, typeName, done);
    if (done) {
        // The same write seen as another type keeps its stamp.
        result.m_id = value.m_id;
    }
    if (ok) {
        *ok = done;
    }
    return result;
}

} // namespace orvek::core::variant
