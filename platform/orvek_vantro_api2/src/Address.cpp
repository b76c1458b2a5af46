/*
 * Splits a robot address such as "robot:8080" or "[fe80::1]:9000" into a host and an optional
 * port, throwing VantroException with a readable message on any malformed part. A bracketed host
 * may contain colons. An unbracketed host ends at its first ':', so "::1" must be written "[::1]".
 * When no port follows, the Address keeps whatever port it has when default-constructed.
 */
#include <orvek/vantro/api2/Address.h>

#include <orvek/vantro/api2/VantroException.h>

namespace orvek::vantro::api2 {

namespace {

// Accepts only one to five decimal digits, so std::stoul cannot overflow; the range check then
// rejects 0 and values such as 70000.
std::uint16_t parsePort(const std::string& text, const std::string& address)
{
    unsigned long port = 0;
    bool digits = !text.empty() && text.size() <= 5;
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
    }
    if (digits) {
        port = std::stoul(text);
    }
    if (!digits || port == 0 || port > 65535) {
        throw VantroException("The robot address \"" + address + "\" has no valid port (1 to 65535) after its ':'");
    }
    return static_cast<std::uint16_t>(port);
}

} // namespace

Address parseAddress(const std::string& text)
{
    if (text.empty()) {
        throw VantroException("No robot address is given");
    }
    Address address;
    std::string rest;
    if (text.front() == '[') {
        // The first ']' closes the host, so "[::1]:80" gives host "::1" and rest ":80".
        const std::size_t close = text.find(']');
        if (close == std::string::npos) {
            throw VantroException("The robot address \"" + text + "\" lacks the ']' of its IPv6 address");
        }
        address.host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            throw VantroException("The robot address \"" + text + "\" has text after its IPv6 address");
        }
    } else {
        const std::size_t colon = text.find(':');
        // With no ':' the npos length copies the whole text, e.g. "robot" gives host "robot" and
        // leaves rest empty.
        address.host = text.substr(0, colon);
        if (colon != std::string::npos) {
            rest = text.substr(colon);
        }
    }
    if (address.host.empty()) {
        throw VantroException("The robot address \"" + text + "\" names no host");
    }
    if (!rest.empty()) {
        // rest still starts with its ':', which is dropped here; "robot:" passes an empty string
        // and so fails.
        address.port = parsePort(rest.substr(1), text);
    }
    return address;
}

} // namespace orvek::vantro::api2
