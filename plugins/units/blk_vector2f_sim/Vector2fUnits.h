#pragma once

// The 2-D vector units. Each computes its outputs from its inputs in single precision and holds nothing between
// cycles; all are stepped on their first cycle and then only in cycles with a new input value. A vector input that
// holds no orvek::math::Vector<float, 2> (empty, or another type) reads as (0, 0); a scalar input is read as float
// as the generated C converts it (unitframe::asFloat). Angles are in degrees at the connectors.

#include <unitframe/FloatValue.h>

#include <plugin/simulation/Unit.h>

#include <orvek/math/Vector.h>

namespace vector2f {

using Vector = orvek::math::Vector<float, 2>;

/// π as the units convert angles with it.
constexpr float pi = 3.1415927f;

/// Degrees to radians: the angle times π, divided by 180.
inline float radians(float degrees) { return degrees * pi / 180.0f; }
/// Radians to degrees: the angle times 180, divided by π.
inline float degrees(float radians) { return radians * 180.0f / pi; }

/// The base of the vector units: behaviour "on input change" and the two typed reads.
class VectorUnit : public plugin::simulation::Unit {
public:
    explicit VectorUnit(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}

protected:
    /// The input's vector; (0, 0) when it holds none.
    Vector vectorInput(const char* name) const { return readInput(name).value<Vector>(); }
    /// The input converted to float as the generated C converts it.
    float scalarInput(const char* name) const { return unitframe::asFloat(readInput(name)); }
};

/// "sum" = the sum of "s1" to "s10"; a summand without a vector counts as zero.
class Addition : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// "difference" = "minuend" minus "1" to "10", in that order.
class Subtraction : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// "c" = ("a".x + "b", "a".y + "b").
class ElementAddition : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// "c" = ("a".x - "b", "a".y - "b").
class ElementSubtraction : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// "c" = ("a".x * "b", "a".y * "b").
class ElementMultiplication : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// "c" = ("a".x / "b", "a".y / "b"). Throws PluginException "Division by zero!" for a "b" of 0 or -0 and writes
/// nothing then; a "b" that is not a number divides (giving not-a-number).
class ElementDivision : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// "vec" = ("x", "y").
class Cartesian2Vector : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// "vec" = ("r" cos φ, "r" sin φ) with φ = "phi" in degrees.
class Polar2Vector : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// Writes "x" and then "y" of "vec".
class Vector2Cartesian : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// Writes "r", the length of "vec", and then "phi", its angle in degrees from -180 to 180 (0 for the zero vector).
class Vector2Polar : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// "b" = "a" turned by "phi" degrees counter-clockwise (its length and angle recomputed).
class Rotate : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// "dot" = the dot product of "a" and "b".
class Dot : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

/// "b" = the length of "a" (the unit type "Orvek GmbH Vector2f Norm").
class Length : public VectorUnit {
public:
    using VectorUnit::VectorUnit;
    void step() override;
};

} // namespace vector2f
