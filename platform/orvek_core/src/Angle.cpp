#include <orvek/core/Angle.h>

#include <cmath>

namespace orvek::core {

namespace {

template <class T>
T wrap(T angle)
{
    constexpr T pi = T(3.14159265358979323846);
    constexpr T twoPi = T(2) * pi;
    if (!std::isfinite(angle)) {
        return angle;
    }
    // One remainder for far angles, then at most one correction on each side for rounding.
    angle = std::fmod(angle, twoPi);
    if (angle > pi) {
        angle -= twoPi;
    } else if (angle <= -pi) {
        angle += twoPi;
    }
    return angle;
}

} // namespace

float mapToMinusPItoPI(float angle)
{
    return wrap(angle);
}

double mapToMinusPItoPI(double angle)
{
    return wrap(angle);
}

} // namespace orvek::core
