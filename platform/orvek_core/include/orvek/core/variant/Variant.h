#pragma once

#include <orvek/core/variant/Id.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace orvek::core::variant {

class Converter;

namespace detail {

// How a value is held. The scalar kinds are listed in their arithmetic rank.
enum class Kind : std::uint8_t {
    Empty,
    Bool,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
    Heap
};

template <class T>
constexpr bool isScalar() noexcept
{
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, float> || std::is_same_v<T, double>) {
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        // Wide characters are text units, not numbers: they are held like any other type.
        return !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>
            && sizeof(T) <= 8;
    } else {
        return false;
    }
}

// The kind of a scalar type; `char` and the `long` spellings map onto the fixed-width kinds of the same size.
template <class T>
constexpr Kind scalarKind() noexcept
{
    if constexpr (std::is_same_v<T, bool>) {
        return Kind::Bool;
    } else if constexpr (std::is_same_v<T, float>) {
        return Kind::Float;
    } else if constexpr (std::is_same_v<T, double>) {
        return Kind::Double;
    } else if constexpr (sizeof(T) == 1) {
        return std::is_signed_v<T> ? Kind::Int8 : Kind::UInt8;
    } else if constexpr (sizeof(T) == 2) {
        return std::is_signed_v<T> ? Kind::Int16 : Kind::UInt16;
    } else if constexpr (sizeof(T) == 4) {
        return std::is_signed_v<T> ? Kind::Int32 : Kind::UInt32;
    } else {
        return std::is_signed_v<T> ? Kind::Int64 : Kind::UInt64;
    }
}

union Scalar {
    bool b;
    std::int8_t i8;
    std::uint8_t u8;
    std::int16_t i16;
    std::uint16_t u16;
    std::int32_t i32;
    std::uint32_t u32;
    std::int64_t i64;
    std::uint64_t u64;
    float f;
    double d;
};

// True when two values of T can be compared with ==. Containers count only when their elements can, so a vector
// of records without == is held (and compared by identity) instead of failing to compile.
template <class T, class = void>
struct HasValueType : std::false_type {};
template <class T>
struct HasValueType<T, std::void_t<typename T::value_type>> : std::true_type {};

template <class T, class = void>
struct HasEquality : std::false_type {};
template <class T>
struct HasEquality<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>>
    : std::is_convertible<decltype(std::declval<const T&>() == std::declval<const T&>()), bool> {};

template <class T>
constexpr bool isEqualityComparable();

// Elements of containers (anything with a value_type) must be comparable too.
template <class T>
constexpr bool componentsComparable(const T*) noexcept
{
    if constexpr (HasValueType<T>::value) {
        using E = std::remove_cv_t<typename T::value_type>;
        if constexpr (std::is_same_v<E, T>) {
            return true;
        } else {
            return isEqualityComparable<E>();
        }
    } else {
        return true;
    }
}

template <class A, class B>
constexpr bool componentsComparable(const std::pair<A, B>*) noexcept
{
    return isEqualityComparable<std::remove_cv_t<A>>() && isEqualityComparable<std::remove_cv_t<B>>();
}

template <class T>
constexpr bool isEqualityComparable()
{
    if constexpr (!HasEquality<T>::value) {
        return false;
    } else {
        return componentsComparable(static_cast<const T*>(nullptr));
    }
}

// The type identity of held values. Shared libraries loaded with RTLD_LOCAL may carry their own copies of a
// type_info object, so equal names count as the same type (names marked '*' are local to one library).
inline bool sameType(const std::type_info& a, const std::type_info& b) noexcept
{
    if (&a == &b) {
        return true;
    }
    const char* na = a.name();
    const char* nb = b.name();
    return na[0] != '*' && nb[0] != '*' && std::strcmp(na, nb) == 0;
}

// The immutable heap holder of a non-scalar value, shared by every copy of the Variant.
class HolderBase {
public:
    virtual ~HolderBase();
    virtual const std::type_info& type() const noexcept = 0;
    // Compares with a holder of the same type: by contents when the type has ==, otherwise by identity.
    virtual bool equals(const HolderBase& other) const = 0;
};

template <class T>
class Holder final : public HolderBase {
public:
    template <class... A>
    explicit Holder(A&&... args) : value(std::forward<A>(args)...)
    {
    }

    const std::type_info& type() const noexcept override { return typeid(T); }

    bool equals(const HolderBase& other) const override
    {
        if constexpr (isEqualityComparable<T>()) {
            return static_cast<bool>(value == static_cast<const Holder&>(other).value);
        } else {
            return this == &other;
        }
    }

    const T value;
};

} // namespace detail

// The one value type: a type-erased value with a version stamp. Scalars are held inline; every other type is held
// in an immutable holder that copies share, so copying a Variant never copies a large value.
class Variant {
public:
    // An empty value with the null stamp.
    Variant() noexcept = default;

    // A value holding a copy of `value`, with a new stamp. Text given as a C string is held as std::string.
    template <class T, class D = std::decay_t<T>, class = std::enable_if_t<!std::is_same_v<D, Variant>>>
    Variant(T&& value) : m_id(Id::next())
    {
        assign<D>(std::forward<T>(value));
    }

    // Copies and assignments keep the stamp.
    Variant(const Variant& other) noexcept = default;
    Variant& operator=(const Variant& other) noexcept = default;
    Variant(Variant&& other) noexcept;
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() = default;

    static Variant fromInt(int value);
    static Variant fromUInt(unsigned int value);
    static Variant fromBool(bool value);
    static Variant fromStdString(const std::string& value);
    static Variant fromFloat(float value);
    static Variant fromDouble(double value);

    bool isEmpty() const noexcept { return m_kind == detail::Kind::Empty; }
    const Id& getId() const noexcept { return m_id; }

    // True when the stored type is exactly T.
    template <class T>
    bool is() const noexcept
    {
        using D = std::remove_cv_t<T>;
        if constexpr (detail::isScalar<D>()) {
            return m_kind == detail::scalarKind<D>();
        } else {
            return m_kind == detail::Kind::Heap && detail::sameType(m_heap->type(), typeid(D));
        }
    }

    // The stored value when its type is exactly T, else null. The pointer lives as long as this Variant.
    template <class T>
    const T* get() const noexcept
    {
        using D = std::remove_cv_t<T>;
        if (!is<D>()) {
            return nullptr;
        }
        if constexpr (detail::isScalar<D>()) {
            return reinterpret_cast<const T*>(&m_scalar);
        } else {
            return &static_cast<const detail::Holder<D>&>(*m_heap).value;
        }
    }

    // A copy of the stored value when its type is exactly T, else the fallback.
    template <class T>
    T value(const T& fallback = T()) const
    {
        const T* stored = get<T>();
        return stored ? *stored : fallback;
    }

    // The C++ type of the stored value (typeid(void) when empty).
    const std::type_info& type() const noexcept;
    // The serializer's name of the stored type when it has one ("int16", "float", ...), else the C++ name.
    std::string typeName() const;

    bool toBool(bool* ok = nullptr) const;
    int toInt(bool* ok = nullptr) const;
    unsigned int toUInt(bool* ok = nullptr) const;
    // The value as an unsigned 8-bit integer; 0 (and *ok false) when it is out of that range or no number.
    std::uint8_t toUInt8(bool* ok = nullptr) const;
    std::int64_t toInt64(bool* ok = nullptr) const;
    std::uint64_t toUInt64(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    // The text form, which the serializer reads back to an equal value.
    std::string toString(bool* ok = nullptr) const;

    void swap(Variant& other) noexcept;

    // Compares contents and stored types, not stamps.
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    // Internal: the kind of storage, for the arithmetic and the converter of this library.
    detail::Kind kind() const noexcept { return m_kind; }
    const detail::Scalar& scalar() const noexcept { return m_scalar; }

    // Internal: the value that kind(), scalar() and getId() described, for a holder that keeps the parts of a value
    // held inline apart (a session whose readers take them without a lock). `kind` is not Kind::Heap.
    static Variant fromInlineParts(detail::Kind kind, const detail::Scalar& scalar, Id id) noexcept
    {
        Variant value;
        value.m_scalar = scalar;
        value.m_id = id;
        value.m_kind = kind;
        return value;
    }

private:
    friend class Converter;

    template <class D, class T>
    void assign(T&& value)
    {
        if constexpr (detail::isScalar<D>()) {
            constexpr detail::Kind kind = detail::scalarKind<D>();
            m_kind = kind;
            m_scalar.u64 = 0;
            storeScalar<kind>(static_cast<D>(value));
        } else if constexpr (std::is_array_v<std::remove_reference_t<T>>
                             && std::is_same_v<std::remove_cv_t<std::remove_extent_t<std::remove_reference_t<T>>>, char>) {
            m_kind = detail::Kind::Heap;
            m_heap = std::make_shared<const detail::Holder<std::string>>(value);
        } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
            m_kind = detail::Kind::Heap;
            m_heap = std::make_shared<const detail::Holder<std::string>>(value ? value : "");
        } else if constexpr (std::is_same_v<D, std::string_view>) {
            m_kind = detail::Kind::Heap;
            m_heap = std::make_shared<const detail::Holder<std::string>>(value);
        } else {
            static_assert(std::is_copy_constructible_v<D>, "a Variant holds copyable values only");
            m_kind = detail::Kind::Heap;
            m_heap = std::make_shared<const detail::Holder<D>>(std::forward<T>(value));
        }
    }

    template <detail::Kind K, class D>
    void storeScalar(D value) noexcept
    {
        using detail::Kind;
        if constexpr (K == Kind::Bool) m_scalar.b = value;
        else if constexpr (K == Kind::Int8) m_scalar.i8 = static_cast<std::int8_t>(value);
        else if constexpr (K == Kind::UInt8) m_scalar.u8 = static_cast<std::uint8_t>(value);
        else if constexpr (K == Kind::Int16) m_scalar.i16 = static_cast<std::int16_t>(value);
        else if constexpr (K == Kind::UInt16) m_scalar.u16 = static_cast<std::uint16_t>(value);
        else if constexpr (K == Kind::Int32) m_scalar.i32 = static_cast<std::int32_t>(value);
        else if constexpr (K == Kind::UInt32) m_scalar.u32 = static_cast<std::uint32_t>(value);
        else if constexpr (K == Kind::Int64) m_scalar.i64 = static_cast<std::int64_t>(value);
        else if constexpr (K == Kind::UInt64) m_scalar.u64 = static_cast<std::uint64_t>(value);
        else if constexpr (K == Kind::Float) m_scalar.f = value;
        else m_scalar.d = value;
    }

    detail::Scalar m_scalar{};
    std::shared_ptr<const detail::HolderBase> m_heap;
    Id m_id;
    detail::Kind m_kind = detail::Kind::Empty;
};

inline void swap(Variant& a, Variant& b) noexcept
{
    a.swap(b);
}

} // namespace orvek::core::variant

namespace orvek::core {
using Variant = variant::Variant;
}
