/*
 * Holds the fixed colour constants, a millisecond sleep, string splitting and the text stream
 * forms of Point and PointF, which both write as "(x y)" through one shared template.
 */
#include <orvek/core/Geometry.h>
#include <orvek/core/StringList.h>
#include <orvek/core/Time.h>
#include <orvek/core/detail/StreamText.h>

#include <chrono>
#include <thread>

namespace orvek::core {

const Color Color::black{0, 0, 0, 255};
const Color Color::white{255, 255, 255, 255};
const Color Color::red{255, 0, 0, 255};
const Color Color::green{0, 255, 0, 255};
const Color Color::blue{0, 0, 255, 255};
const Color Color::null{0, 0, 0, 0};

void msleep(unsigned int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Every separator ends a part, so empty parts are kept and n separators give n+1 parts. For
// "a;;b", ';' is found at 1 and then at 2, giving "a" and "", and the rest "b" follows; an empty
// text gives one empty part.
StringList split(const std::string& text, char separator)
{
    StringList parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.append(text.substr(start));
            return parts;
        }
        parts.append(text.substr(start, end - start));
        start = end + 1;
    }
}

namespace {

template <class P>
std::ostream& writePoint(std::ostream& out, const P& point)
{
    return out << '(' << text::format(point.x) << ' ' << text::format(point.y) << ')';
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Point& point)
{
    return writePoint(out, point);
}

std::istream& operator>>(std::istream& in, Point& point)
{
    return detail::readPair(in, point.x, point.y);
}

std::ostream& operator<<(std::ostream& out, const PointF& point)
{
    return writePoint(out, point);
}

std::istream& operator>>(std::istream& in, PointF& point)
{
    return detail::readPair(in, point.x, point.y);
}

} // namespace orvek::core
