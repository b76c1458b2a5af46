#pragma once

namespace orvek::vantro::api2 {

/// The identifier of one connection (`Com::id`) by which components are bound to it (`setComId`). The default
/// identifier is null and binds nothing.
struct ComId {
    unsigned int value = 0;

    bool isNull() const noexcept { return value == 0; }
    bool operator==(const ComId& other) const noexcept { return value == other.value; }
    bool operator!=(const ComId& other) const noexcept { return value != other.value; }
};

} // namespace orvek::vantro::api2
