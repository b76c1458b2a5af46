#pragma once

#include <orvek/core/Vector.h>

#include <cstdint>
#include <iosfwd>

namespace orvek::core {

// The trace of one motor's speed controller, as the robot records it: sample i is entry i of each list. The motor
// debug unit writes it and its dialog plots it; it travels inside a Variant and is recognised there by its type.
// A default record is the empty trace of motor 0. The lists are shared and copied on write.
struct MotorDebugData {
    std::int32_t motor = 0;                 // the motor, 0 for the first
    Vector<std::uint32_t> times;            // sample times, ms
    Vector<float> speedSetPoints;           // speed set-points, rpm
    Vector<float> speeds;                   // actual speeds, rpm
    Vector<float> currents;                 // motor currents, A
    Vector<float> controlPoints;            // the controller's output values

    // Every field equal.
    bool operator==(const MotorDebugData& other) const;
    bool operator!=(const MotorDebugData& other) const { return !(*this == other); }
};

// Text form (the value type "motordebugdata"): the motor and the five lists in their order, in parentheses:
// (1 (0 10 20) (100 100 100) (0 40 80) (0.2 0.9 0.7) (12 30 25)).
std::ostream& operator<<(std::ostream& out, const MotorDebugData& data);

// Reads the text form; the empty text (white space only) reads as the empty record. On failure the fail bit is set
// and the record is unchanged.
std::istream& operator>>(std::istream& in, MotorDebugData& data);

} // namespace orvek::core
