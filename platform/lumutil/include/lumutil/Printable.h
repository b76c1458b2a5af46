#pragma once

#include <iosfwd>

namespace util {

/// An object that can describe itself on a stream.
class Printable {
public:
    virtual ~Printable();
    virtual void print(std::ostream& out) const = 0;
};

std::ostream& operator<<(std::ostream& out, const Printable& printable);

} // namespace util
