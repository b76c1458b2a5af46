#pragma once

#include <orvek/vantro/api2/Defaults.h>

#include <cstdint>
#include <string>

namespace orvek::vantro::api2 {

/// A robot's address: a host name or IP address and a TCP port.
struct Address {
    std::string host;
    std::uint16_t port = defaultPort;
};

/// Reads "host:port" or a host alone (which means `defaultPort`). An IPv6 address is written in brackets, with or
/// without a port ("[::1]:9720", "[::1]"). Blanks are part of the text, not trimmed.
/// Throws `VantroException` for an empty text or host, or a port that is not a number from 1 to 65535.
Address parseAddress(const std::string& text);

} // namespace orvek::vantro::api2
