#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace util {

/// Whether the ids of a class reserve the value 0 as their null id. Every class does, except those
/// that specialise this (device types: the first device type of a process gets id 0).
template <class T>
struct UniqueIdTraits {
    static constexpr bool hasNull = true;
};

/// A typed numeric id: ids of different classes never compare. Default construction draws the next
/// number of the class's process-wide counter; copies keep the number. A model object gets a fresh
/// id whenever it is made, also when it is read from a file.
///
/// For classes with a null id the counter starts at 1: the null id (0) is taken by the library
/// when it is loaded, so the first real id is 1.
template <class T>
class UniqueId {
public:
    using value_type = std::uint32_t;

    UniqueId() : value_(counter_.fetch_add(1, std::memory_order_relaxed)) {}

    /// The null id (value 0) of a class that has one.
    static const UniqueId& null() {
        static_assert(UniqueIdTraits<T>::hasNull, "this class has no null id");
        static const UniqueId nullId = fromValue(0);
        return nullId;
    }
    /// The id with the given number; draws nothing from the counter.
    static UniqueId fromValue(value_type value) { return UniqueId(value, Raw()); }

    value_type value() const { return value_; }
    bool isNull() const { return UniqueIdTraits<T>::hasNull && value_ == 0; }

    /// "null" for the null id, otherwise the number in decimal.
    std::string toString() const { return isNull() ? std::string("null") : std::to_string(value_); }

    friend bool operator==(const UniqueId& a, const UniqueId& b) { return a.value_ == b.value_; }
    friend bool operator!=(const UniqueId& a, const UniqueId& b) { return a.value_ != b.value_; }
    friend bool operator<(const UniqueId& a, const UniqueId& b) { return a.value_ < b.value_; }
    friend bool operator>(const UniqueId& a, const UniqueId& b) { return a.value_ > b.value_; }
    friend bool operator<=(const UniqueId& a, const UniqueId& b) { return a.value_ <= b.value_; }
    friend bool operator>=(const UniqueId& a, const UniqueId& b) { return a.value_ >= b.value_; }
    friend std::ostream& operator<<(std::ostream& out, const UniqueId& id) { return out << id.toString(); }

private:
    struct Raw {};
    UniqueId(value_type value, Raw) : value_(value) {}

    // Ids are drawn on several threads (units and variants are made while files load and while the
    // editor runs), so the counter is atomic; it is never reset.
    static inline std::atomic<value_type> counter_{UniqueIdTraits<T>::hasNull ? 1u : 0u};

    value_type value_;
};

} // namespace util

namespace std {
template <class T>
struct hash<util::UniqueId<T>> {
    std::size_t operator()(const util::UniqueId<T>& id) const noexcept {
        return std::hash<std::uint32_t>()(id.value());
    }
};
} // namespace std
