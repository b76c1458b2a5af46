#pragma once

#include <cstddef>
#include <vector>

namespace orthoroute {

/// A point of the diagram's plane (scene units; y grows downwards).
struct Point {
    double x = 0.0;
    double y = 0.0;

    Point() = default;
    Point(double px, double py) : x(px), y(py) {}

    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point& other) const { return !(*this == other); }
};

/// An axis-parallel rectangle given by two opposite corners. The corners are kept as given; the router reads the
/// rectangle as the box between them, so corners given the wrong way round or an empty box are no error.
class Rectangle {
public:
    Rectangle(const Point& topLeft, const Point& bottomRight) : topLeft_(topLeft), bottomRight_(bottomRight) {}

    const Point& topLeft() const { return topLeft_; }
    const Point& bottomRight() const { return bottomRight_; }

private:
    Point topLeft_;
    Point bottomRight_;
};

/// An open polyline: a connector's route, its points in order from the source to the destination.
class Polygon {
public:
    Polygon() = default;
    explicit Polygon(std::vector<Point> points) : ps(std::move(points)) {}

    std::size_t size() const { return ps.size(); }
    bool empty() const { return ps.empty(); }
    /// The point at index; throws std::out_of_range past the end.
    const Point& at(std::size_t index) const { return ps.at(index); }

    bool operator==(const Polygon& other) const { return ps == other.ps; }
    bool operator!=(const Polygon& other) const { return ps != other.ps; }

    std::vector<Point> ps;
};

} // namespace orthoroute
