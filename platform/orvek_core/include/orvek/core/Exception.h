#pragma once

#include <exception>
#include <string>

namespace orvek::core {

// Base of the exceptions of the orvek libraries: an English message, given at construction.
class Exception : public std::exception {
public:
    Exception() = default;
    explicit Exception(std::string message);
    Exception(const Exception&) = default;
    Exception(Exception&&) = default;
    Exception& operator=(const Exception&) = default;
    Exception& operator=(Exception&&) = default;
    ~Exception() override;

    // The message; an exception made without one says "orvek::core::Exception".
    const char* what() const noexcept override;
    const std::string& getMessage() const noexcept { return m_message; }

private:
    std::string m_message;
};

} // namespace orvek::core
