/*
 * Lets any Printable be written with << by calling its print.
 */
#include <lumutil/Printable.h>

#include <ostream>

namespace util {

Printable::~Printable() = default;

std::ostream& operator<<(std::ostream& out, const Printable& printable) {
    printable.print(out);
    return out;
}

} // namespace util
