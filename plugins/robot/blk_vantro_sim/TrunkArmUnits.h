#pragma once

// The units of the pneumatic trunk arm: generic readers and writers of a device value named in the unit, the
// bellows pressure sensors and set-points, the string potentiometers, and three computations that turn a bend, a
// gripper command and a rotation into pressures and valve states.

#include "RobotUnit.h"

#include <string>

namespace vantro::units {

/// Passes the device input named by the unit's state variable "devinputname" on to "value" in every step
/// ("Tolvar AIN" and "Tolvar DIN" alike).
class ProboaInput : public RobotUnit {
public:
    explicit ProboaInput(UnitDelegate& delegate);
    void step() override;

private:
    const std::string name_;
};

class ProboaAIN : public ProboaInput {
public:
    using ProboaInput::ProboaInput;
};

class ProboaDIN : public ProboaInput {
public:
    using ProboaInput::ProboaInput;
};

/// Passes "value" on to the device output named by the state variable "devoutputname"; stepped when "value" has a
/// new value.
class ProboaDOUT : public RobotUnit {
public:
    explicit ProboaDOUT(UnitDelegate& delegate);
    void step() override;

private:
    const std::string name_;
};

/// "value" (float) = entry "address" of the device's "proboa_readings", 0 when the vector has no such entry; every
/// step.
class ProboaReader : public RobotUnit {
public:
    explicit ProboaReader(UnitDelegate& delegate);
    void step() override;

private:
    const int index_;
};

/// Passes "value" on to the device output "proboa_b" + address; stepped when "value" has a new value.
class ProboaWriter : public RobotUnit {
public:
    explicit ProboaWriter(UnitDelegate& delegate);
    void step() override;

private:
    const std::string key_;
};

/// "poti1" to "poti6" = the entries of the device's "proboa_string_potis" (float), the integer 0 for those the
/// vector does not have; every step.
class ProboaStringPotis : public RobotUnit {
public:
    explicit ProboaStringPotis(UnitDelegate& delegate)
        : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void step() override;
};

/// The pressures "b0", "b1", "b2" (0 to 1) of the three bellows of a segment for the bend ("x", "y"), clamped to
/// length 1: each bellows sums the nearness of its three anchor points on the unit circle.
class ProboaXY : public RobotUnit {
public:
    explicit ProboaXY(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}
    void step() override;
};

/// The gripper valves: "rel1" = not "open" and "close", "rel2" = not "open".
class ProboaGripperOpener : public RobotUnit {
public:
    explicit ProboaGripperOpener(UnitDelegate& delegate)
        : RobotUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}
    void step() override;
};

/// The rotation bellows: "b7" = -"rotate" for a negative rotation, "b8" = "rotate" for a positive one, else 0.
class ProboaGripperRotate : public RobotUnit {
public:
    explicit ProboaGripperRotate(UnitDelegate& delegate)
        : RobotUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}
    void step() override;
};

}  // namespace vantro::units
