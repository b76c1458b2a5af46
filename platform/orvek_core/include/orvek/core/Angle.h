#pragma once

namespace orvek::core {

// The same angle in radians brought into the range from -pi (excluded) to pi (included).
float mapToMinusPItoPI(float angle);
double mapToMinusPItoPI(double angle);

} // namespace orvek::core
