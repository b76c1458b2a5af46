#pragma once

// A curve given by points, as the curve units (transfer function, waveform generator) take it from their input
// "points": straight from point to point, in single precision.

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>

#include <algorithm>
#include <vector>

namespace unitframe {

/// The points of a curve in the order of their x, each coordinate rounded to float. Points of equal x keep the
/// order they were given in (the curve editor keeps its points that way; other orders are sorted).
///
/// Its value at x (`at`): with no points, 0; at or before the first point's x, the first point's y; at or after the
/// last point's x, the last point's y; otherwise, with k the first point whose x is at least x: its y when x equals
/// that x, else y0 + (y1 - y0) * (x - x0) / (x1 - x0) (left to right, in float) between point k - 1 (x0, y0) and
/// point k (x1, y1). An x that is not a number gives not a number.
class Curve {
public:
    struct Point {
        float x;
        float y;
    };

    /// Takes the points.
    void set(const orvek::core::Vector<orvek::core::PointF>& points) {
        points_.clear();
        points_.reserve(points.size());
        for (const orvek::core::PointF& point : points)
            points_.push_back({static_cast<float>(point.x), static_cast<float>(point.y)});
        std::stable_sort(points_.begin(), points_.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    }

    bool empty() const { return points_.empty(); }
    /// The last (largest) x; 0 without points.
    float lastX() const { return points_.empty() ? 0.0f : points_.back().x; }

    /// The curve's value at x (see the class).
    float at(float x) const {
        if (points_.empty())
            return 0.0f;
        if (x <= points_.front().x)
            return points_.front().y;
        if (x >= points_.back().x)
            return points_.back().y;
        for (std::size_t k = 1; k < points_.size(); ++k) {
            const Point& to = points_[k];
            if (x > to.x)
                continue;
            if (x == to.x)
                return to.y;
            const Point& from = points_[k - 1];
            return from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x);
        }
        // Not reached: x lies before the last point's x.
        return points_.back().y;
    }

private:
    std::vector<Point> points_;
};

} // namespace unitframe
