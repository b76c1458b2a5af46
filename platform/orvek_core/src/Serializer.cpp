/*
 * Keeps a registry of named text formats. Each name maps to a loader that builds a Variant from
 * text and a printer that turns a Variant back into text, and each type maps to one name used when
 * reporting it. The constructor registers scalars, strings, vectors, string lists, geometry, motor
 * and laser data and images. registerType and unregisterType take an exclusive lock, while load,
 * save and the queries take a shared one. load looks up by name and save by the value's runtime
 * type, except that scalars and strings save through the Variant's own text form.
 */
#include <orvek/core/variant/Serializer.h>

#include <orvek/core/ByteArray.h>
#include <orvek/core/Geometry.h>
#include <orvek/core/MotorDebugData.h>
#include <orvek/core/LaserScanMessage.h>
#include <orvek/core/StringList.h>
#include <orvek/core/TextForm.h>
#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>
#include <orvek/math/Vector.h>

#include "Numeric.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sstream>

namespace orvek::core::variant {

using detail::Kind;

namespace {

// Succeeds only when the whole text, apart from trailing white space, is consumed, and only then
// assigns value.
template <class T>
bool readStreamed(const std::string& text, T& value)
{
    std::istringstream in(text);
    T read{};
    in >> read;
    if (in.fail() || !core::detail::atEnd(in)) {
        return false;
    }
    value = std::move(read);
    return true;
}

template <class T>
std::string writeStreamed(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// A string list: each text in double quotes, '"' and '\\' escaped with a backslash, separated by one space, in
// parentheses: ("a" "b c" "say \"hi\""). The empty text reads as the empty list, like the vectors' form.
std::string writeStringList(const StringList& list)
{
    std::string text = "(";
    for (const std::string& element : list) {
        // The text starts as "(" alone, so a size above 1 means an element is already written.
        if (text.size() > 1) {
            text += ' ';
        }
        text += '"';
        for (const char c : element) {
            if (c == '"' || c == '\\') {
                text += '\\';
            }
            text += c;
        }
        text += '"';
    }
    return text + ')';
}

// Trims the text, then reads the form writeStringList writes. A backslash makes the next character
// literal, so ("x" "say \"hi\"") reads as x and say "hi". Any other character between elements,
// apart from white space, fails.
bool readStringList(const std::string& text, StringList& list)
{
    const std::string_view body = core::text::trimmed(text);
    StringList read;
    if (body.empty()) {
        list = std::move(read);
        return true;
    }
    // A lone "(" or a text without both brackets fails.
    if (body.size() < 2 || body.front() != '(' || body.back() != ')') {
        return false;
    }
    std::size_t at = 1;
    const std::size_t end = body.size() - 1;
    const auto skipBlanks = [&] {
        while (at < end && (body[at] == ' ' || body[at] == '\t' || body[at] == '\n' || body[at] == '\r')) {
            ++at;
        }
    };
    for (skipBlanks(); at < end; skipBlanks()) {
        if (body[at] != '"') {
            return false;
        }
        std::string element;
        for (++at;; ++at) {
            if (at >= end) {
                return false; // the closing quote is missing
            }
            if (body[at] == '"') {
                ++at;
                break;
            }
            // A backslash just before the closing bracket leaves nothing to escape.
            if (body[at] == '\\' && ++at >= end) {
                return false;
            }
            element += body[at];
        }
        read.push_back(std::move(element));
    }
    list = std::move(read);
    return true;
}

} // namespace

struct Serializer::Impl {
    // order is a registration counter; it picks the fallback name when a type's reporting name is
    // removed.
    struct Entry {
        std::string typeKey;
        Loader loader;
        Printer printer;
        std::uint64_t order = 0;
    };

    mutable std::shared_mutex mutex;
    std::map<std::string, Entry> byName;
    // Keyed by type_info::name(), it holds one reporting name per type.
    std::map<std::string, std::string> nameByType;
    std::uint64_t nextOrder = 0;

    // The loader parses into a zeroed scalar and wraps it in a Variant; the printer uses the
    // Variant's own text form.
    void addScalar(const std::string& name, const std::type_info& type, Kind kind)
    {
        add(
            name, type,
            [kind](const std::string& text, bool* ok) {
                detail::Scalar value{};
                *ok = detail::parseScalar(text, kind, value);
                return *ok ? detail::makeScalar(kind, value) : Variant();
            },
            [](const Variant& v, bool* ok) { return v.toString(ok); });
    }

    template <class T>
    void addStreamed(const std::string& name)
    {
        add(
            name, typeid(T),
            [](const std::string& text, bool* ok) {
                T value{};
                *ok = readStreamed(text, value);
                return *ok ? Variant(std::move(value)) : Variant();
            },
            [](const Variant& v, bool* ok) {
                const T* value = v.get<T>();
                *ok = value != nullptr;
                return value ? writeStreamed(*value) : std::string();
            });
    }

    // Replaces an entry of the same name, but emplace never replaces a type's existing reporting
    // name. After "int32" and then "int", int32 still reports as "int32".
    void add(const std::string& name, const std::type_info& type, Loader loader, Printer printer)
    {
        const std::string key = type.name();
        byName[name] = Entry{key, std::move(loader), std::move(printer), nextOrder++};
        nameByType.emplace(key, name);
    }

    // Drops the name. If it was its type's reporting name, the type moves to its remaining name
    // with the smallest order, or loses its reporting name. For example, removing "int32" makes
    // int32 report as "int".
    void remove(const std::string& name)
    {
        const auto it = byName.find(name);
        if (it == byName.end()) {
            return;
        }
        const std::string key = it->second.typeKey;
        byName.erase(it);
        const auto own = nameByType.find(key);
        if (own == nameByType.end() || own->second != name) {
            return;
        }
        // The type falls back to its earliest remaining name, if any.
        const Entry* earliest = nullptr;
        const std::string* earliestName = nullptr;
        for (const auto& [otherName, entry] : byName) {
            if (entry.typeKey == key && (!earliest || entry.order < earliest->order)) {
                earliest = &entry;
                earliestName = &otherName;
            }
        }
        if (earliestName) {
            own->second = *earliestName;
        } else {
            nameByType.erase(own);
        }
    }
};

// The first name given for each type becomes the one typeNameOf reports, so "int", "uint",
// "float32" and "float64" only add names to load by.
Serializer::Serializer() : m_impl(std::make_unique<Impl>())
{
    Impl& impl = *m_impl;
    impl.addScalar("bool", typeid(bool), Kind::Bool);
    impl.addScalar("int8", typeid(std::int8_t), Kind::Int8);
    impl.addScalar("uint8", typeid(std::uint8_t), Kind::UInt8);
    impl.addScalar("int16", typeid(std::int16_t), Kind::Int16);
    impl.addScalar("uint16", typeid(std::uint16_t), Kind::UInt16);
    impl.addScalar("int32", typeid(std::int32_t), Kind::Int32);
    impl.addScalar("uint32", typeid(std::uint32_t), Kind::UInt32);
    impl.addScalar("int64", typeid(std::int64_t), Kind::Int64);
    impl.addScalar("uint64", typeid(std::uint64_t), Kind::UInt64);
    impl.addScalar("float", typeid(float), Kind::Float);
    impl.addScalar("double", typeid(double), Kind::Double);
    impl.addScalar("int", typeid(std::int32_t), Kind::Int32);
    impl.addScalar("uint", typeid(std::uint32_t), Kind::UInt32);
    impl.addScalar("float32", typeid(float), Kind::Float);
    impl.addScalar("float64", typeid(double), Kind::Double);
    impl.add(
        "string", typeid(std::string),
        [](const std::string& text, bool* ok) {
            *ok = true;
            return Variant(text);
        },
        [](const Variant& v, bool* ok) {
            const std::string* text = v.get<std::string>();
            *ok = text != nullptr;
            return text ? *text : std::string();
        });
    impl.addStreamed<Vector<float>>("floatvector");
    impl.addStreamed<Vector<int>>("intvector");
    impl.addStreamed<Vector<unsigned int>>("uintvector");
    impl.addStreamed<Vector<bool>>("boolvector");
    impl.addStreamed<ByteArray>("bytearray");
    impl.addStreamed<MotorDebugData>("motordebugdata");
    impl.add(
        "stringlist", typeid(StringList),
        [](const std::string& text, bool* ok) {
            StringList list;
            *ok = readStringList(text, list);
            return *ok ? Variant(std::move(list)) : Variant();
        },
        [](const Variant& v, bool* ok) {
            const StringList* list = v.get<StringList>();
            *ok = list != nullptr;
            return list ? writeStringList(*list) : std::string();
        });
    impl.addStreamed<PointF>("pointf");
    impl.addStreamed<Point>("point");
    impl.addStreamed<Vector<PointF>>("pointfvector");
    impl.addStreamed<math::Vector<float, 2>>("vector2f");
    impl.addStreamed<LaserScanMessage>("laserscan");
    // Pictures have no text form beyond the empty text, which stands for the empty image (the default value of
    // image variables).
    impl.add(
        "image", typeid(image::Image),
        [](const std::string& text, bool* ok) {
            *ok = core::text::trimmed(text).empty();
            return *ok ? Variant(image::Image()) : Variant();
        },
        [](const Variant& v, bool* ok) {
            const image::Image* picture = v.get<image::Image>();
            *ok = picture != nullptr && picture->isEmpty();
            return std::string();
        });
}

Serializer::~Serializer() = default;

Serializer& Serializer::singleton()
{
    // Never destroyed: libraries may register and values may be printed during static destruction.
    static Serializer* instance = new Serializer;
    return *instance;
}

// The loader is copied under the shared lock and called after the lock is released, so a loader
// can itself use the registry. An unknown name, or a loader reporting failure, gives an empty
// Variant with ok false.
Variant Serializer::load(const std::string& text, const std::string& typeName, bool* ok) const
{
    Loader loader;
    {
        std::shared_lock lock(m_impl->mutex);
        const auto it = m_impl->byName.find(typeName);
        if (it != m_impl->byName.end()) {
            loader = it->second.loader;
        }
    }
    bool done = false;
    Variant result = loader ? loader(text, &done) : Variant();
    if (ok) {
        *ok = done;
    }
    return done ? result : Variant();
}

std::string Serializer::save(const Variant& value, bool* ok) const
{
    // An empty value has no text form, so saving it fails.
    if (value.isEmpty()) {
        if (ok) {
            *ok = false;
        }
        return std::string();
    }
    // Non-heap values and strings use the Variant's own text form; only other heap values need a
    // registered printer.
    if (value.kind() != Kind::Heap || value.is<std::string>()) {
        return value.toString(ok);
    }
    Printer printer;
    {
        std::shared_lock lock(m_impl->mutex);
        const auto type = m_impl->nameByType.find(value.type().name());
        if (type != m_impl->nameByType.end()) {
            // While the lock is held, at cannot miss, because remove repoints or erases a type's
            // name together with dropping its entry.
            printer = m_impl->byName.at(type->second).printer;
        }
    }
    bool done = false;
    std::string text = printer ? printer(value, &done) : std::string();
    if (ok) {
        *ok = done;
    }
    return done ? text : std::string();
}

// Removing first gives the name a new order and moves its old type's reporting name if needed; add
// then registers the new pair.
void Serializer::registerType(const std::string& name, const std::type_info& type, Loader loader, Printer printer)
{
    std::unique_lock lock(m_impl->mutex);
    m_impl->remove(name);
    m_impl->add(name, type, std::move(loader), std::move(printer));
}

void Serializer::unregisterType(const std::string& name)
{
    std::unique_lock lock(m_impl->mutex);
    m_impl->remove(name);
}

bool Serializer::hasType(const std::string& name) const
{
    std::shared_lock lock(m_impl->mutex);
    return m_impl->byName.count(name) != 0;
}

// Gives the empty text when no name is registered for the type.
std::string Serializer::typeNameOf(const std::type_info& type) const
{
    std::shared_lock lock(m_impl->mutex);
    const auto it = m_impl->nameByType.find(type.name());
    return it == m_impl->nameByType.end() ? std::string() : it->second;
}

// Compares the stored type key with the value's runtime type, so every name registered for that
// type matches.
bool Serializer::holdsType(const Variant& value, const std::string& name) const
{
    if (value.isEmpty()) {
        return false;
    }
    std::shared_lock lock(m_impl->mutex);
    const auto it = m_impl->byName.find(name);
    return it != m_impl->byName.end() && it->second.typeKey == value.type().name();
}

} // namespace orvek::core::variant
