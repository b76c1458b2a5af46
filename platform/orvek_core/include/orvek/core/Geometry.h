#pragma once

#include <orvek/core/Color.h>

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

// A straight line from one point to another, drawn in a colour (an image overlay).
struct Line {
    Point from;
    Point to;
    Color color;

    bool operator==(const Line& other) const { return from == other.from && to == other.to && color == other.color; }
    bool operator!=(const Line& other) const { return !(*this == other); }
};

// A circle around a centre, drawn in a colour (an image overlay).
struct Circle {
    Point center;
    float radius = 0.0f;
    Color color;

    bool operator==(const Circle& other) const
    {
        return center == other.center && radius == other.radius && color == other.color;
    }
    bool operator!=(const Circle& other) const { return !(*this == other); }
};

// A rectangle of an image, its left top corner and its size in pixels.
struct Roi {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Roi& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const Roi& other) const { return !(*this == other); }
};

// Text form "(x y)"; reading also takes "x y". On failure the fail bit is set and the point is unchanged.
std::ostream& operator<<(std::ostream& out, const Point& point);
std::istream& operator>>(std::istream& in, Point& point);
std::ostream& operator<<(std::ostream& out, const PointF& point);
std::istream& operator>>(std::istream& in, PointF& point);

} // namespace orvek::core
