#pragma once

namespace orvek::core {

// The same angle in radians brought into the range from -pi (excluded) to pi (included).
float mapToMinusPItoPI(float angle);
double mapToMinusPItoPI(double angle);

// The same angle in degrees brought into the range from -180 (excluded) to 180 (included).
float mapToMinus180to180Degrees(float angle);
double mapToMinus180to180Degrees(double angle);

} // namespace orvek::core
