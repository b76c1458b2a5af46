#pragma once

#include <orvek/core/TextForm.h>

#include <istream>
#include <ostream>
#include <string>
#include <type_traits>

// Reading and writing the parenthesised text forms of vectors and points, "(a b c)".
namespace orvek::core::detail {

// Skips white space and reads one token: the characters up to white space, "(", ")" or the end.
std::string readToken(std::istream& in);

// Skips white space; true when the stream has ended (the end-of-file bit is then set, never the fail bit).
bool atEnd(std::istream& in);

// Skips white space; when the next character is `c`, takes it and gives true.
bool takeChar(std::istream& in, char c);

template <class T>
bool readElement(std::istream& in, T& value)
{
    if constexpr (std::is_arithmetic_v<T>) {
        const std::string token = readToken(in);
        return !token.empty() && text::parse(token, value);
    } else {
        in >> value;
        return !in.fail();
    }
}

template <class T>
void writeElement(std::ostream& out, const T& value)
{
    if constexpr (std::is_arithmetic_v<T>) {
        out << text::format(value);
    } else {
        out << value;
    }
}

// Reads "(a b)" or "a b" into two numbers; sets the fail bit and leaves them unchanged otherwise.
template <class N>
std::istream& readPair(std::istream& in, N& first, N& second)
{
    const bool parenthesised = takeChar(in, '(');
    N a{};
    N b{};
    if (readElement(in, a) && readElement(in, b) && (!parenthesised || takeChar(in, ')'))) {
        first = a;
        second = b;
    } else {
        in.setstate(std::ios::failbit);
    }
    return in;
}

} // namespace orvek::core::detail
