#pragma once

#include <iosfwd>

namespace orvek::core {

struct Point {
    int x = 0;
    int y = 0;

    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point& other) const { return !(*this == other); }
};

struct PointF {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const PointF& other) const { return x == other.x && y == other.y; }
    bool operator!=(const PointF& other) const { return !(*this == other); }
};

// Text form "(x y)"; reading also takes "x y". On failure the fail bit is set and the point is unchanged.
std::ostream& operator<<(std::ostream& out, const Point& point);
std::istream& operator>>(std::istream& in, Point& point);
std::ostream& operator<<(std::ostream& out, const PointF& point);
std::istream& operator>>(std::istream& in, PointF& point);

} // namespace orvek::core
