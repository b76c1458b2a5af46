/*
 * Maps channel types to display names, tells which types carry values, and converts arbitrary
 * Variants to the exact C++ type each channel type holds. dataTypeOf reverses that mapping. Every
 * successful result of toChannelValue holds one of the five types that dataTypeOf recognises, so
 * converting to type t and then asking dataTypeOf gives t back.
 */
#include <orvek/dataexchange/DataType.h>

#include <orvek/core/Vector.h>

#include <cstdint>

namespace orvek::dataexchange {

using core::Variant;

std::string dataTypeName(DataType type) {
    switch (type) {
    case DataType::Undefined: return "Undefined";
    case DataType::U32: return "U32";
    case DataType::I32: return "I32";
    case DataType::Float32: return "Float32";
    case DataType::String: return "String";
    case DataType::FloatArray: return "Float Array";
    }
    // Numbers that match no enumerator reach here; for example, a configuration number 7 gives
    // "Unknown (7)".
    return "Unknown (" + std::to_string(static_cast<int>(type)) + ")";
}

bool isValueType(DataType type) {
    switch (type) {
    case DataType::U32:
    case DataType::I32:
    case DataType::Float32:
    case DataType::String:
    case DataType::FloatArray:
        return true;
    default:
        return false;
    }
}

namespace {

/// A vector of floats from a vector of any numbers the Variant holds; false for anything else.
template <class T>
bool appendAll(const Variant& value, core::Vector<float>& out) {
    // get returns null unless the Variant holds exactly core::Vector<T>, so nothing is appended on
    // a mismatch and the next element type can be tried.
    const auto* numbers = value.get<core::Vector<T>>();
    if (!numbers)
        return false;
    for (const T& number : *numbers)
        out.append(static_cast<float>(number));
    return true;
}

} // namespace

Variant toChannelValue(const Variant& value, DataType type) {
    bool ok = false;
    switch (type) {
    case DataType::U32: {
        // Reading 64 bits lets values that are too large be refused instead of wrapped; for
        // example, 4294967296 gives an empty Variant.
        const std::uint64_t number = value.toUInt64(&ok);
        return ok && number <= UINT32_MAX ? Variant(static_cast<std::uint32_t>(number)) : Variant();
    }
    case DataType::I32: {
        const int number = value.toInt(&ok);
        return ok ? Variant(static_cast<std::int32_t>(number)) : Variant();
    }
    case DataType::Float32: {
        const float number = value.toFloat(&ok);
        return ok ? Variant(number) : Variant();
    }
    case DataType::String: {
        // A held string is returned as it is. An empty Variant stays empty rather than being
        // turned into text.
        if (const auto* text = value.get<std::string>())
            return Variant(*text);
        if (value.isEmpty())
            return Variant();
        const std::string text = value.toString(&ok);
        return ok ? Variant(text) : Variant();
    }
    case DataType::FloatArray: {
        // A float vector is taken unchanged, without converting each element.
        if (value.is<core::Vector<float>>())
            return Variant(*value.get<core::Vector<float>>());
        core::Vector<float> numbers;
        // double, int and unsigned int vectors are tried in that order, and the first match wins.
        // Vectors of any other element type, and non-vectors, give an empty Variant.
        if (appendAll<double>(value, numbers) || appendAll<int>(value, numbers) ||
            appendAll<unsigned int>(value, numbers))
            return Variant(numbers);
        return Variant();
    }
    default:
        return Variant();
    }
}

DataType dataTypeOf(const Variant& value) {
    // Only the exact held type counts; for example, a Variant holding a double or a 64-bit integer
    // gives Undefined, even though toChannelValue could convert it.
    if (value.is<std::uint32_t>())
        return DataType::U32;
    if (value.is<std::int32_t>())
        return DataType::I32;
    if (value.is<float>())
        return DataType::Float32;
    if (value.is<std::string>())
        return DataType::String;
    if (value.is<core::Vector<float>>())
        return DataType::FloatArray;
    return DataType::Undefined;
}

} // namespace orvek::dataexchange
