#pragma once

#include <orvek/core/variant/Variant.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace orvek::core::variant {

// The registry of value types by name: reads a value of a named type from its text form and writes the text form
// of a value. Built in: "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64", "int" (int32),
// "uint" (uint32), "float", "float32" (float), "double", "float64" (double), "bool", "string", "floatvector",
// "intvector", "uintvector", "boolvector" (Vector of float, int, unsigned int, bool), "bytearray" (ByteArray),
// "stringlist" (StringList, each text quoted: ("a" "b")), "pointf", "point", "pointfvector" (Vector of PointF, a
// curve), "vector2f" (math::Vector<float, 2>), "laserscan" (LaserScanMessage) and "image" (image::Image; only the
// empty image has a text form, the empty text). Other libraries add their own types with registerType.
class Serializer {
public:
    // Reads text; sets *ok (never null) and gives the value, or an empty Variant when the text is not valid.
    using Loader = std::function<Variant(const std::string& text, bool* ok)>;
    // Writes a value of the registered type; sets *ok (never null).
    using Printer = std::function<std::string(const Variant& value, bool* ok)>;

    static Serializer& singleton();

    // A value of the named type read from text. Invalid text or an unknown name give an empty Variant and ok=false.
    Variant load(const std::string& text, const std::string& typeName, bool* ok = nullptr) const;
    // The text form of a value; load() reads it back. ok=false (and empty text) for an empty value or a type
    // without a registered printer.
    std::string save(const Variant& value, bool* ok = nullptr) const;

    // Registers a type under a name. A name registered before is replaced; the C++ type keeps the first name it was
    // registered under as its own name (typeNameOf).
    void registerType(const std::string& name, const std::type_info& type, Loader loader, Printer printer);

    // Registers T with a parser `bool(const std::string&, T&)` and a printer `std::string(const T&)`.
    template <class T, class Parse, class Print>
    void registerType(const std::string& name, Parse parse, Print print)
    {
        registerType(
            name, typeid(T),
            [parse](const std::string& text, bool* ok) {
                T value{};
                *ok = parse(text, value);
                return *ok ? Variant(std::move(value)) : Variant();
            },
            [print](const Variant& v, bool* ok) {
                const T* value = v.get<T>();
                *ok = value != nullptr;
                return value ? print(*value) : std::string();
            });
    }

    // Removes a name (a library that registered it is being unloaded).
    void unregisterType(const std::string& name);

    bool hasType(const std::string& name) const;
    // The name a C++ type is known by, empty when it has none.
    std::string typeNameOf(const std::type_info& type) const;
    // True when the value's stored type is the type registered under the name.
    bool holdsType(const Variant& value, const std::string& name) const;

    Serializer(const Serializer&) = delete;
    Serializer& operator=(const Serializer&) = delete;

private:
    Serializer();
    ~Serializer();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvek::core::variant
