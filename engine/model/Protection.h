#pragma once

#include <cstdint>

namespace lumgen {

/// How far a program is protected from its users: written as the decimal attribute "md:protected".
enum Protection_t : std::uint32_t {
    Protection_None = 0,   ///< not protected
    Protection_Locked = 1, ///< shown, but not to be changed
    Protection_Hidden = 2  ///< not shown
};

} // namespace lumgen
