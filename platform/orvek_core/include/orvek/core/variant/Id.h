#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace orvek::core::variant {

// The version stamp of a value. Every newly made value draws the next number of the process-wide counter; copies
// keep it. The null stamp (0) belongs to no value.
class Id {
public:
    // The process-wide counter; it starts at 1 and only grows. Values are made on several threads.
    static std::atomic<std::uint64_t> g_id;
    static const Id null;

    constexpr Id() noexcept : m_value(0) {}
    constexpr explicit Id(std::uint64_t value) noexcept : m_value(value) {}

    // Takes the counter's current value and advances it.
    static Id next() noexcept { return Id(g_id.fetch_add(1, std::memory_order_relaxed)); }

    constexpr std::uint64_t value() const noexcept { return m_value; }
    constexpr bool isNull() const noexcept { return m_value == 0; }

    // "null" for the null stamp, otherwise the decimal number.
    std::string toString() const;

    constexpr bool operator==(const Id& other) const noexcept { return m_value == other.m_value; }
    constexpr bool operator!=(const Id& other) const noexcept { return m_value != other.m_value; }
    constexpr bool operator<(const Id& other) const noexcept { return m_value < other.m_value; }
    constexpr bool operator<=(const Id& other) const noexcept { return m_value <= other.m_value; }
    constexpr bool operator>(const Id& other) const noexcept { return m_value > other.m_value; }
    constexpr bool operator>=(const Id& other) const noexcept { return m_value >= other.m_value; }

private:
    std::uint64_t m_value;
};

} // namespace orvek::core::variant
