#pragma once

#include <orvek/core/Vector.h>

#include <cstdint>

namespace orvek::core {

// Raw bytes, shared and copied on write like every Vector. Its text form lists the bytes in decimal, "(0 255 7)".
using ByteArray = Vector<std::uint8_t>;

} // namespace orvek::core
