#pragma once

#include <stdexcept>
#include <string>

namespace orvek::vantro::api2 {

/// Thrown by the robot API where a call cannot even begin its work, for example `Com::connectToServer` with an
/// address that names no host or a port that is not a number. `what` gives an English sentence.
class VantroException : public std::runtime_error {
public:
    explicit VantroException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace orvek::vantro::api2
