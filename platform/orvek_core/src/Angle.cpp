#include <orvek/core/Angle.h>

#include <cmath>

namespace orvek::core {

namespace {

// The angle brought into (-half, half], for a full turn of 2 * half.
template <class T>
T wrap(T angle, T half)
{
    const T full = T(2) * half;
    if (!std::isfinite(angle)) {
        return angle;
    }
    // One remainder for far angles, then at most one correction on each side for rounding.
    angle = std::fmod(angle, full);
    if (angle > half) {
        angle -= full;
    } else if (angle <= -half) {
        angle += full;
    }
    return angle;
}

} // namespace

float mapToMinusPItoPI(float angle)
{
    return wrap(angle, 3.14159265358979323846f);
}

double mapToMinusPItoPI(double angle)
{
    return wrap(angle, 3.14159265358979323846);
}

float mapToMinus180to180Degrees(float angle)
{
    return wrap(angle, 180.0f);
}

double mapToMinus180to180Degrees(double angle)
{
    return wrap(angle, 180.0);
}

} // namespace orvek::core
