#pragma once

#include <cstdint>

namespace orvek::core {

// A colour of overlays and drawings: red, green and blue, 0 to 255 each, and the opacity (255 opaque).
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    static const Color black;
    static const Color white;
    static const Color red;
    static const Color green;
    static const Color blue;
    // No colour of its own: a painter draws with its pen's colour where it is given this one.
    static const Color null;

    bool operator==(const Color& other) const { return r == other.r && g == other.g && b == other.b && a == other.a; }
    bool operator!=(const Color& other) const { return !(*this == other); }
};

} // namespace orvek::core
