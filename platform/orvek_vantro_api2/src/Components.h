#pragma once

// What the component classes share in their implementations.

#include "ComCore.h"
#include "Event.h"

#include <orvek/vantro/api2/protocol/Codec.h>

#include <string>
#include <tuple>
#include <utility>

namespace orvek::vantro::api2::detail {

/// A count from the environment variable `name` (0 to maxComponentCount), else `fallback`.
unsigned int countFromEnvironment(const char* name, unsigned int fallback);

/// A reader over an event's payload; for numbered events the component number is skipped.
inline protocol::Reader payloadOf(const Event& event)
{
    protocol::Reader reader(event.payload);
    if (protocol::isNumbered(event.type)) {
        reader.u32();
    }
    return reader;
}

} // namespace orvek::vantro::api2::detail

namespace orvek::vantro::api2::detail {

/// Calls `callback(values, size)` with the float array that an event's payload holds; a malformed payload calls
/// nothing.
template <class Callback>
void deliverFloats(const Event& event, Callback&& callback)
{
    protocol::Reader reader = payloadOf(event);
    const std::vector<float> values = reader.floats();
    if (reader.ok()) {
        callback(values.data(), static_cast<unsigned int>(values.size()));
    }
}

/// Calls `callback(values, size)` with the integer array that an event's payload holds.
template <class Callback>
void deliverInts(const Event& event, Callback&& callback)
{
    protocol::Reader reader = payloadOf(event);
    const std::vector<std::int32_t> values = reader.ints();
    if (reader.ok()) {
        callback(values.data(), static_cast<unsigned int>(values.size()));
    }
}

} // namespace orvek::vantro::api2::detail

namespace orvek::vantro::api2::detail {

/// Moves the subscription of a numbered component: number `from` leaves `left`, number `to` joins `joined` (a
/// number below 0, or a null connection, stands for none).
inline void resubscribe(ComCore* left, ComCore* joined, ComCore::Subscription kind, int from, int to)
{
    if (left && from >= 0) {
        left->unsubscribe(kind, static_cast<unsigned int>(from));
    }
    if (joined && to >= 0) {
        joined->subscribe(kind, static_cast<unsigned int>(to));
    }
}

} // namespace orvek::vantro::api2::detail

namespace orvek::vantro::api2::detail {

/// One field of a payload, by its C++ type.
template <class T>
T readField(protocol::Reader& reader)
{
    if constexpr (std::is_same_v<T, bool>) {
        return reader.boolean();
    } else if constexpr (std::is_same_v<T, int>) {
        return reader.i32();
    } else if constexpr (std::is_same_v<T, unsigned int>) {
        return reader.u32();
    } else if constexpr (std::is_same_v<T, float>) {
        return reader.f32();
    } else if constexpr (std::is_same_v<T, double>) {
        return reader.f64();
    } else {
        static_assert(std::is_same_v<T, std::string>, "a field is a number, a flag or a text");
        return reader.text();
    }
}

/// Reads the fields `Fields...` of an event's payload in order and calls `callback` with them; a malformed payload
/// calls nothing. Texts arrive as std::string.
template <class... Fields, class Callback>
void deliver(const Event& event, Callback&& callback)
{
    protocol::Reader reader = payloadOf(event);
    // Braced initialisation evaluates left to right: the fields are read in their order.
    std::tuple<Fields...> fields{readField<Fields>(reader)...};
    if (reader.ok()) {
        std::apply(callback, fields);
    }
}

} // namespace orvek::vantro::api2::detail
