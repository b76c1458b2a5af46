#pragma once

#include <orvek/core/detail/Sequence.h>
#include <orvek/core/detail/StreamText.h>

namespace orvek::core {

// An implicitly shared, copy-on-write dynamic array: copying a Vector (or a Variant holding one) shares the
// elements until one copy is changed.
template <class T>
class Vector : public detail::Sequence<T> {
public:
    using detail::Sequence<T>::Sequence;
    Vector() = default;
};

// Text form: the elements separated by one space, in parentheses, "(1 2.5 3)"; "()" when empty.
template <class T>
std::ostream& operator<<(std::ostream& out, const Vector<T>& vector)
{
    out << '(';
    bool first = true;
    for (const auto& element : vector) {
        if (!first) {
            out << ' ';
        }
        first = false;
        detail::writeElement(out, static_cast<const T&>(element));
    }
    return out << ')';
}

// Reads "(a b c)", or elements separated by white space up to the end of the stream. On failure the fail bit is
// set and the vector is unchanged.
template <class T>
std::istream& operator>>(std::istream& in, Vector<T>& vector)
{
    Vector<T> result;
    const bool parenthesised = detail::takeChar(in, '(');
    for (;;) {
        if (parenthesised ? detail::takeChar(in, ')') : detail::atEnd(in)) {
            break;
        }
        T element{};
        if (!detail::readElement(in, element)) {
            in.setstate(std::ios::failbit);
            return in;
        }
        result.push_back(std::move(element));
    }
    vector = std::move(result);
    return in;
}

} // namespace orvek::core
