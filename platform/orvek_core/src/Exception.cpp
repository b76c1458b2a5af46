/*
 * An exception holding a message; what() returns the class name when the message is empty.
 */
#include <orvek/core/Exception.h>

#include <utility>

namespace orvek::core {

Exception::Exception(std::string message) : m_message(std::move(message))
{
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept
{
    return m_message.empty() ? "orvek::core::Exception" : m_message.c_str();
}

} // namespace orvek::core
