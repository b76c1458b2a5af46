#pragma once

// The units of the robot's servo arm. The arm sub-device of the robot device publishes its readings and limits as
// records (orvek::vantro::api2::QtGrapplerReadings in "manipulator_readings" and "manipulator_limits"), keeps the
// stored positions in its configuration ("num_pos", "pos" + m, "pos" + m + "_name") and sends the set-points.
// Positions, limits and tolerances are in degrees.

#include "RobotUnit.h"

#include <orvek/core/Vector.h>

#include <array>
#include <string>

namespace vantro::units {

/// "num_axes" (int) = the device input "num_axes_found" when it changed; stepped every cycle.
class AxesCount : public RobotUnit {
public:
    explicit AxesCount(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override { last_ = 0; }
    void step() override;

private:
    int last_ = 0;
};

/// Axis "address": at each new readings record "currentPosition", "currentSpeed" (float) and "error" (int); at each
/// new limits record "cwLimit" and "ccwLimit" (float). An axis the arm does not have writes nothing (and a new
/// limits record is then looked at in a later step). Stepped every cycle.
class AxisReader : public RobotUnit {
public:
    explicit AxisReader(UnitDelegate& delegate);
    void start() override { readings_ = limits_ = 0; }
    void step() override;

private:
    const unsigned int axis_;
    unsigned int readings_ = 0;  ///< sequence number of the last readings record handled
    unsigned int limits_ = 0;    ///< sequence number of the last limits record handled
};

/// Axis "address": writes "position_set_point" and "speed_set_point" (a negative value as 0) to the device's
/// "axis" + address + "_setpos" and "..._setspeed"; stepped when an input has a new value. At the end of the
/// program it sets the speed to 0, so that the axis stops.
class AxisWriter : public RobotUnit {
public:
    explicit AxisWriter(UnitDelegate& delegate);
    void step() override;
    void stop() override;

private:
    const unsigned int axis_;
    const std::string positionKey_;
    const std::string speedKey_;
};

/// Drives the arm to a stored position, chosen by its "name" or, with an empty name, by its 1-based "index" (the
/// choice is made whenever either input has a new value), and reports whether the position lies outside the axes'
/// limits ("limits_breached", at each choice) and whether the arm is within "axis" + i + "_delta" of it on every
/// axis ("position_reached", at each new readings record). No choice (-1) has no target: not breached, reached.
/// At the end of the program it releases the arm from the stored positions (select_pos -1).
class PositionSelector : public RobotUnit {
public:
    /// The number of tolerance inputs, so the most axes the checks handle.
    static constexpr unsigned int maxAxes = 9;

    explicit PositionSelector(UnitDelegate& delegate);
    void start() override;
    void step() override;
    void stop() override;

private:
    /// The stored position of that name: -1 when none has it.
    int positionNamed(const std::string& name) const;
    /// True when the target holds a (position, speed) pair for each of the `axes` axes, the record has them and
    /// the unit has tolerances for them.
    bool checkable(unsigned int axes, unsigned int recordAxes) const;

    std::array<std::string, maxAxes> deltas_;
    orvek::core::variant::Id name_;
    orvek::core::variant::Id index_;
    unsigned int readings_ = 0;
    orvek::core::Vector<float> target_;
};

}  // namespace vantro::units
