/*
 * Carries an error message: the default constructor leaves it empty, setMessage replaces it, and
 * what() returns it.
 */
#include <lumutil/Exception.h>

namespace util {

Exception::Exception() = default;
Exception::Exception(const std::string& message) : message_(message) {}
Exception::~Exception() = default;

const char* Exception::what() const noexcept { return message_.c_str(); }

void Exception::setMessage(const std::string& message) { message_ = message; }

} // namespace util
