#pragma once

#include <orvek/core/detail/StreamText.h>

#include <array>
#include <cstddef>
#include <istream>
#include <ostream>
#include <type_traits>

namespace orvek::math {

// A fixed-size vector of N numbers, held by value (a two-dimensional vector of floats is the value of the 2-D vector
// units). A default vector is the zero vector.
template <class T, std::size_t N>
class Vector {
public:
    static_assert(std::is_arithmetic_v<T> && N > 0, "a vector of numbers");

    Vector() = default;
    // A two-dimensional vector from its components.
    template <std::size_t M = N, class = std::enable_if_t<M == 2>>
    Vector(T x, T y) : m_elements{x, y}
    {
    }

    static constexpr std::size_t size() noexcept { return N; }

    T x() const noexcept { return m_elements[0]; }
    template <std::size_t M = N, class = std::enable_if_t<(M >= 2)>>
    T y() const noexcept
    {
        return m_elements[1];
    }
    void setX(T x) noexcept { m_elements[0] = x; }
    template <std::size_t M = N, class = std::enable_if_t<(M >= 2)>>
    void setY(T y) noexcept
    {
        m_elements[1] = y;
    }

    const T& operator[](std::size_t index) const { return m_elements[index]; }
    T& operator[](std::size_t index) { return m_elements[index]; }

    // Component by component; a NaN component makes two vectors unequal, as it does two numbers.
    bool operator==(const Vector& other) const { return m_elements == other.m_elements; }
    bool operator!=(const Vector& other) const { return !(*this == other); }

private:
    std::array<T, N> m_elements{};
};

using Vector2f = Vector<float, 2>;

// Text form: the components separated by one space, in parentheses, "(1.5 -2)".
template <class T, std::size_t N>
std::ostream& operator<<(std::ostream& out, const Vector<T, N>& vector)
{
    out << '(';
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            out << ' ';
        }
        core::detail::writeElement(out, vector[i]);
    }
    return out << ')';
}

// Reads "(a b)" or "a b" with exactly N numbers; on failure the fail bit is set and the vector is unchanged.
template <class T, std::size_t N>
std::istream& operator>>(std::istream& in, Vector<T, N>& vector)
{
    const bool parenthesised = core::detail::takeChar(in, '(');
    Vector<T, N> result;
    for (std::size_t i = 0; i < N; ++i) {
        if (!core::detail::readElement(in, result[i])) {
            in.setstate(std::ios::failbit);
            return in;
        }
    }
    if (parenthesised && !core::detail::takeChar(in, ')')) {
        in.setstate(std::ios::failbit);
        return in;
    }
    vector = result;
    return in;
}

} // namespace orvek::math
