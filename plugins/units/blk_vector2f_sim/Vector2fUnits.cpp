/*
 * Implements the step of each 2-D vector unit. Each step reads its inputs through VectorUnit's
 * vectorInput and scalarInput, computes in float, and writes its outputs with writeOutput, keeping
 * nothing between steps. The file-local helpers length and polar are shared by the polar
 * conversions, Rotate and Length. Angles arrive and leave in degrees and are converted with the
 * header's radians and degrees.
 */
#include "Vector2fUnits.h"

#include <plugin/simulation/PluginException.h>

#include <cmath>
#include <string>

namespace vector2f {

using orvek::core::Variant;

namespace {

// The Euclidean length, sqrtf of x² + y²; for example, (3, 4) gives sqrtf(25) = 5 exactly.
float length(const Vector& v) { return sqrtf(v.x() * v.x() + v.y() * v.y()); }

/// The vector of that length at that angle (radians).
Vector polar(float r, float angle) { return Vector(r * cosf(angle), r * sinf(angle)); }

} // namespace

void Addition::step() {
    Vector sum;
    // The input names s1 to s10 are built with to_string. An input that is unset or holds no
    // vector reads as (0, 0), so it adds nothing to the sum.
    for (int i = 1; i <= 10; ++i) {
        const Vector summand = vectorInput(("s" + std::to_string(i)).c_str());
        sum = Vector(sum.x() + summand.x(), sum.y() + summand.y());
    }
    writeOutput("sum", Variant(sum));
}

void Subtraction::step() {
    Vector difference = vectorInput("minuend");
    for (int i = 1; i <= 10; ++i) {
        // The subtrahends are named plainly "1" to "10". For example, minuend (5, 5) with only "3"
        // = (1, 2) set gives (4, 3).
        const Vector subtrahend = vectorInput(std::to_string(i).c_str());
        difference = Vector(difference.x() - subtrahend.x(), difference.y() - subtrahend.y());
    }
    writeOutput("difference", Variant(difference));
}

void ElementAddition::step() {
    const Vector a = vectorInput("a");
    const float b = scalarInput("b");
    writeOutput("c", Variant(Vector(a.x() + b, a.y() + b)));
}

void ElementSubtraction::step() {
    const Vector a = vectorInput("a");
    const float b = scalarInput("b");
    writeOutput("c", Variant(Vector(a.x() - b, a.y() - b)));
}

void ElementMultiplication::step() {
    const Vector a = vectorInput("a");
    const float b = scalarInput("b");
    writeOutput("c", Variant(Vector(a.x() * b, a.y() * b)));
}

void ElementDivision::step() {
    const Vector a = vectorInput("a");
    const float b = scalarInput("b");
    // IEEE comparison makes -0.0f equal 0.0f, so both throw. A NaN compares unequal and divides to
    // NaN. The throw comes before writeOutput, so nothing is written for a zero divisor.
    if (b == 0.0f)
        throw plugin::simulation::PluginException("Division by zero!");
    writeOutput("c", Variant(Vector(a.x() / b, a.y() / b)));
}

void Cartesian2Vector::step() {
    const float x = scalarInput("x");
    const float y = scalarInput("y");
    writeOutput("vec", Variant(Vector(x, y)));
}

void Polar2Vector::step() {
    const float r = scalarInput("r");
    const float phi = scalarInput("phi");
    // phi is converted from degrees first. For example, r = 2 and phi = 90 gives (2 cos(π/2), 2
    // sin(π/2)), which is 2 in y and only nearly 0 in x, because π is rounded to float.
    writeOutput("vec", Variant(polar(r, radians(phi))));
}

void Vector2Cartesian::step() {
    const Vector vec = vectorInput("vec");
    // x is written before y, and the tests check that order.
    writeOutput("x", Variant(vec.x()));
    writeOutput("y", Variant(vec.y()));
}

void Vector2Polar::step() {
    const Vector vec = vectorInput("vec");
    writeOutput("r", Variant(length(vec)));
    // atan2f yields -π to π, so phi lies in -180 to 180. atan2f(0, 0) is 0, which gives 0 for the
    // zero vector. The sign of a zero y decides between 180 for (-1, 0) and -180 for (-1, -0).
    writeOutput("phi", Variant(degrees(atan2f(vec.y(), vec.x()))));
}

void Rotate::step() {
    const Vector a = vectorInput("a");
    const float phi = scalarInput("phi");
    // The vector's angle plus phi in radians is rebuilt at the same length. For example, (1, 0)
    // turned by 90 becomes polar(1, π/2) ≈ (0, 1), and a zero vector stays (0, 0) because r is 0.
    writeOutput("b", Variant(polar(length(a), atan2f(a.y(), a.x()) + radians(phi))));
}

void Dot::step() {
    const Vector a = vectorInput("a");
    const Vector b = vectorInput("b");
    writeOutput("dot", Variant(a.x() * b.x() + a.y() * b.y()));
}

// Reads "a" and writes its length to "b".
void Length::step() { writeOutput("b", Variant(length(vectorInput("a")))); }

} // namespace vector2f
