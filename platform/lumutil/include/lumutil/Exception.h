#pragma once

#include <exception>
#include <string>

namespace util {

/// Base of every exception of the engine and the editor. Each condition has a class of its own
/// that builds an English message in its constructor, either by handing it to this class or by
/// constructing it empty and calling setMessage.
class Exception : public std::exception {
public:
    Exception();
    explicit Exception(const std::string& message);
    Exception(const Exception&) = default;
    Exception(Exception&&) = default;
    Exception& operator=(const Exception&) = default;
    Exception& operator=(Exception&&) = default;
    ~Exception() override;

    const char* what() const noexcept override;
    const std::string& getMessage() const { return message_; }

protected:
    void setMessage(const std::string& message);

private:
    std::string message_;
};

} // namespace util
