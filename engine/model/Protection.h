#pragma once

#include <cstdint>

namespace lumgen {

/// A program's protection: not protected, locked (read-only in the editor) or hidden. Written as
/// the decimal attribute md:protected.
enum Protection_t : std::uint32_t {
    Protection_None = 0,
    Protection_Locked = 1,
    Protection_Hidden = 2,
};

namespace model {

/// Marks the programs that have interface variables (data-flow programs); it adds no operation.
class Interfaceable {
public:
    virtual ~Interfaceable() = default;
};

} // namespace model
} // namespace lumgen
