#pragma once

// The units of the omnidirectional drive and the motors. At the ports: velocities in mm/s, angular velocities in
// degrees per second, positions in mm, headings in degrees, motor speeds in rpm of the motor shaft; rb (centre to
// wheel) and rw (wheel radius) in metres and gear the motor turns per wheel turn. The robot device works in metres,
// metres per second and radians; the units convert with the factors given at each class.

#include "RobotUnit.h"

#include <string>

namespace vantro::units {

/// The drive's geometry as the kinematic units take it from their inputs "rb", "rw" and "gear" at every step.
struct DriveGeometry {
    double rb = 0.132;
    double rw = 0.04;
    double gear = 16;

    /// Takes "rb", "rw" and "gear" from the unit's inputs, read as floats.
    void read(const plugin::simulation::DataCallback& unit);

    /// Motor rpm per wheel surface speed in m/s: gear × 60 ÷ (rw × 2π), with 2π in single precision.
    double rpmPerMetrePerSecond() const;
};

/// Forward kinematics: the motor speeds "m1", "m2", "m3" (rpm) for the velocity "vx", "vy" (mm/s) and "omega"
/// (degrees per second). Stepped when an input has a new value; rw = 0 gives infinite or NaN speeds, written as
/// they are.
class Omnidrive : public RobotUnit {
public:
    explicit Omnidrive(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}
    void step() override;

private:
    DriveGeometry geometry_;
};

/// Inverse kinematics: the velocity "vx", "vy" (mm/s) and "omega" (degrees per second) of the motor speeds "m1",
/// "m2", "m3" (rpm). Stepped when an input has a new value; gear = 0 or rb = 0 give infinite or NaN velocities.
class OmnidriveInverse : public RobotUnit {
public:
    explicit OmnidriveInverse(UnitDelegate& delegate)
        : RobotUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}
    void step() override;

private:
    DriveGeometry geometry_;
};

/// The robot's velocity: raises "numDriveSystems", writes the set-points "vx_set", "vy_set" (÷ 1000, float) and
/// "omega_set" (× 0.0174, double) to the device and returns the measured velocity "vx", "vy" (× 1000, float) and
/// "omega" (× 57.296, double), every cycle.
class DriveSystem : public RobotUnit {
public:
    explicit DriveSystem(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void step() override;
};

/// Motor "address": writes its set velocity (0 while "brake"), brake and position reset to the device and reports
/// "actualvel", "actualpos" (0 while "resetpos") and "current" when they changed.
class Motor : public RobotUnit {
public:
    explicit Motor(UnitDelegate& delegate);
    void start() override;
    void step() override;

private:
    const int number_;
    const std::string position_, velocity_, current_, resetPosition_, setVelocity_, brake_;
    float lastVelocity_ = 0.0f;
    float lastPosition_ = 0.0f;
    float lastCurrent_ = 0.0f;
};

/// The dead-reckoned pose: "x", "y" (mm) and "phi" (degrees) from the device's odometry when they changed. A rising
/// edge of "set" sets the device's pose to "x_in", "y_in", "phi_in" and reports that pose in the same step.
class Odometry : public RobotUnit {
public:
    explicit Odometry(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override;
    void step() override;

private:
    float x_ = 0.0f;    ///< m
    float y_ = 0.0f;    ///< m
    float phi_ = 0.0f;  ///< rad
    bool set_ = false;
};

/// The encoder input: "velocity" and "position" when they changed; "resetPosition" passed on to the device.
class EncoderInput : public RobotUnit {
public:
    explicit EncoderInput(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override { velocity_ = position_ = 0.0f; }
    void step() override;

private:
    float velocity_ = 0.0f;
    float position_ = 0.0f;
};

/// The controller trace of the motor in the unit's state variable "motor": raises "numMotorDebug", passes "motor"
/// on to the device's "motor_debug_motor_set" and writes a MotorDebugData to "data" whenever the device publishes
/// a new "motor_debug_times".
class MotorDebug : public RobotUnit {
public:
    explicit MotorDebug(UnitDelegate& delegate)
        : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), last_(freshStamp()) {}
    void step() override;

private:
    orvek::core::variant::Id last_;
};

}  // namespace vantro::units
