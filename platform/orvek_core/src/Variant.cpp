/*
 * Implements Variant, which keeps bools and numbers inline in m_scalar, tagged by m_kind, and any
 * other type behind the m_heap holder. The toX() methods share convertTo: the same kind is read
 * straight from the scalar, another numeric kind is converted through the Numeric helpers, and a
 * held std::string is parsed. Type names prefer the Serializer's registry over the demangled C++
 * name, and toString hands values that are neither numbers nor text to the Serializer.
 */
#include <orvek/core/variant/Serializer.h>
#include <orvek/core/variant/Variant.h>

#include "Numeric.h"

#include <cxxabi.h>

#include <cstdlib>

namespace orvek::core::variant {

std::atomic<std::uint64_t> Id::g_id{1};
const Id Id::null;

std::string Id::toString() const
{
    return isNull() ? std::string("null") : std::to_string(m_value);
}

namespace detail {
HolderBase::~HolderBase() = default;
} // namespace detail

using detail::Kind;

namespace {

// target is the kind whose scalar field pick reads. On failure ok is set false and T() is
// returned, so toInt on an unparsable text gives 0.
template <class T>
T convertTo(const Variant& v, Kind target, T (*pick)(const detail::Scalar&), bool* ok)
{
    // A number of the kind asked for is itself.
    if (v.kind() == target) {
        if (ok) {
            *ok = true;
        }
        return pick(v.scalar());
    }
    detail::Scalar out{};
    bool done = false;
    detail::Number number;
    // Numeric kinds pass through a common Number before conversion to target; a held text is tried
    // only when the source is not numeric.
    if (detail::toNumber(v.kind(), v.scalar(), number)) {
        done = detail::convertNumber(number, target, out);
    } else if (const std::string* text = v.get<std::string>()) {
        done = detail::parseScalar(*text, target, out);
    }
    if (ok) {
        *ok = done;
    }
    return done ? pick(out) : T();
}

} // namespace

// The source is left Empty with a null id, so it equals any other Empty variant and can be reused.
Variant::Variant(Variant&& other) noexcept
    : m_scalar(other.m_scalar), m_heap(std::move(other.m_heap)), m_id(other.m_id), m_kind(other.m_kind)
{
    other.m_kind = Kind::Empty;
    other.m_id = Id::null;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    // Self-move is skipped, because the resets after the move would otherwise empty the only copy.
    if (this != &other) {
        m_scalar = other.m_scalar;
        m_heap = std::move(other.m_heap);
        m_id = other.m_id;
        m_kind = other.m_kind;
        other.m_kind = Kind::Empty;
        other.m_id = Id::null;
    }
    return *this;
}

// Each factory passes its exact parameter type to the constructor, so fromFloat(1) holds a float
// and not an int.
Variant Variant::fromInt(int value) { return Variant(value); }
Variant Variant::fromUInt(unsigned int value) { return Variant(value); }
Variant Variant::fromBool(bool value) { return Variant(value); }
Variant Variant::fromStdString(const std::string& value) { return Variant(value); }
Variant Variant::fromFloat(float value) { return Variant(value); }
Variant Variant::fromDouble(double value) { return Variant(value); }

const std::type_info& Variant::type() const noexcept
{
    // Scalar kinds answer from this table without touching m_heap; only Heap falls through, so
    // m_heap must be set whenever the kind is Heap.
    switch (m_kind) {
    case Kind::Empty: return typeid(void);
    case Kind::Bool: return typeid(bool);
    case Kind::Int8: return typeid(std::int8_t);
    case Kind::UInt8: return typeid(std::uint8_t);
    case Kind::Int16: return typeid(std::int16_t);
    case Kind::UInt16: return typeid(std::uint16_t);
    case Kind::Int32: return typeid(std::int32_t);
    case Kind::UInt32: return typeid(std::uint32_t);
    case Kind::Int64: return typeid(std::int64_t);
    case Kind::UInt64: return typeid(std::uint64_t);
    case Kind::Float: return typeid(float);
    case Kind::Double: return typeid(double);
    case Kind::Heap: break;
    }
    return m_heap->type();
}

std::string Variant::typeName() const
{
    if (m_kind == Kind::Empty) {
        return "empty";
    }
    if (m_kind != Kind::Heap) {
        return detail::scalarName(m_kind);
    }
    const std::type_info& held = m_heap->type();
    std::string name = Serializer::singleton().typeNameOf(held);
    if (!name.empty()) {
        return name;
    }
    // If the demangler fails, the raw mangled name is returned. Its buffer is released with
    // std::free, which is harmless when the demangler returned null.
    int status = 0;
    char* demangled = abi::__cxa_demangle(held.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        name = demangled;
    } else {
        name = held.name();
    }
    std::free(demangled);
    return name;
}

bool Variant::toBool(bool* ok) const
{
    return convertTo<bool>(*this, Kind::Bool, [](const detail::Scalar& s) { return s.b; }, ok);
}

int Variant::toInt(bool* ok) const
{
    return convertTo<int>(*this, Kind::Int32, [](const detail::Scalar& s) { return static_cast<int>(s.i32); }, ok);
}

unsigned int Variant::toUInt(bool* ok) const
{
    return convertTo<unsigned int>(
        *this, Kind::UInt32, [](const detail::Scalar& s) { return static_cast<unsigned int>(s.u32); }, ok);
}

std::uint8_t Variant::toUInt8(bool* ok) const
{
    return convertTo<std::uint8_t>(*this, Kind::UInt8, [](const detail::Scalar& s) { return s.u8; }, ok);
}

std::int64_t Variant::toInt64(bool* ok) const
{
    return convertTo<std::int64_t>(*this, Kind::Int64, [](const detail::Scalar& s) { return s.i64; }, ok);
}

std::uint64_t Variant::toUInt64(bool* ok) const
{
    return convertTo<std::uint64_t>(*this, Kind::UInt64, [](const detail::Scalar& s) { return s.u64; }, ok);
}

float Variant::toFloat(bool* ok) const
{
    return convertTo<float>(*this, Kind::Float, [](const detail::Scalar& s) { return s.f; }, ok);
}

double Variant::toDouble(bool* ok) const
{
    return convertTo<double>(*this, Kind::Double, [](const detail::Scalar& s) { return s.d; }, ok);
}

// Numbers are formatted and texts returned, both with ok set true; everything else, Empty
// included, goes to the Serializer together with ok.
std::string Variant::toString(bool* ok) const
{
    if (detail::isNumericKind(m_kind)) {
        if (ok) {
            *ok = true;
        }
        return detail::formatScalar(m_kind, m_scalar);
    }
    if (const std::string* text = get<std::string>()) {
        if (ok) {
            *ok = true;
        }
        return *text;
    }
    return Serializer::singleton().save(*this, ok);
}

void Variant::swap(Variant& other) noexcept
{
    std::swap(m_scalar, other.m_scalar);
    m_heap.swap(other.m_heap);
    std::swap(m_id, other.m_id);
    std::swap(m_kind, other.m_kind);
}

bool Variant::operator==(const Variant& other) const
{
    // Kinds must match exactly, so an Int32 of 1 differs from an Int64 of 1, and a Float NaN never
    // equals itself.
    if (m_kind != other.m_kind) {
        return false;
    }
    switch (m_kind) {
    case Kind::Empty: return true;
    case Kind::Bool: return m_scalar.b == other.m_scalar.b;
    case Kind::Int8: return m_scalar.i8 == other.m_scalar.i8;
    case Kind::UInt8: return m_scalar.u8 == other.m_scalar.u8;
    case Kind::Int16: return m_scalar.i16 == other.m_scalar.i16;
    case Kind::UInt16: return m_scalar.u16 == other.m_scalar.u16;
    case Kind::Int32: return m_scalar.i32 == other.m_scalar.i32;
    case Kind::UInt32: return m_scalar.u32 == other.m_scalar.u32;
    case Kind::Int64: return m_scalar.i64 == other.m_scalar.i64;
    case Kind::UInt64: return m_scalar.u64 == other.m_scalar.u64;
    case Kind::Float: return m_scalar.f == other.m_scalar.f;
    case Kind::Double: return m_scalar.d == other.m_scalar.d;
    case Kind::Heap: break;
    }
    // One shared holder is equal to itself at once; distinct holders must hold the same type
    // before equals() compares their contents.
    if (m_heap == other.m_heap) {
        return true;
    }
    return detail::sameType(m_heap->type(), other.m_heap->type()) && m_heap->equals(*other.m_heap);
}

} // namespace orvek::core::variant
