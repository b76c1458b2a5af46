#pragma once

// Names of numbered device values ("ain0", "motor2_setVelocity"), formed once so that no pass builds texts.

#include <array>
#include <cstddef>
#include <string>

namespace vantro {

/// `prefix`, the index in decimal, then `suffix`: key("motor", 2, "_velocity") is "motor2_velocity".
inline std::string key(const char* prefix, std::size_t index, const char* suffix = "") {
    return prefix + std::to_string(index) + suffix;
}

/// The keys of indices 0 to N - 1.
template <std::size_t N>
std::array<std::string, N> keys(const char* prefix, const char* suffix = "") {
    std::array<std::string, N> names;
    for (std::size_t i = 0; i < N; ++i)
        names[i] = key(prefix, i, suffix);
    return names;
}

} // namespace vantro
