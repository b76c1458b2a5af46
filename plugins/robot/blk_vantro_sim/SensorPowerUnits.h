#pragma once

// Single robot values for a program and single set-points for the robot: the connection, a distance sensor, the
// gyroscopes, the power supply, the power output, the electrical gripper, the shutdown request and one pack of the
// battery-pack charger. All but Shutdown are stepped every cycle.

#include "RobotUnit.h"

#include <string>

namespace vantro::units {

/// "quality" (float) and "connected" (bool) from "connection_quality" and "connection_connected", each written
/// when it changed.
class Connection : public RobotUnit {
public:
    explicit Connection(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override;
    void step() override;

private:
    float quality_ = 0.0f;
    bool connected_ = false;
};

/// Distance sensor "address": "heading" = address × 40 degrees at each start, "value" = "distance" + address (the
/// sensor's voltage) when it changed.
class DistanceSensor : public RobotUnit {
public:
    explicit DistanceSensor(UnitDelegate& delegate);
    void start() override;
    void step() override;

private:
    const int address_;
    const std::string key_;
    float last_ = 0.0f;
};

/// A gyroscope: when its angle or rate (radians, radians per second) changed, "angle" and "rate" in degrees and
/// degrees per second, both written. Gyroscope reads "gyro_angle" and "gyro_rate", GyroscopeExt the external one's
/// "gyro_ext_angle" and "gyro_ext_rate".
class GyroscopeReader : public RobotUnit {
public:
    GyroscopeReader(UnitDelegate& delegate, const char* angleKey, const char* rateKey)
        : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), angleKey_(angleKey), rateKey_(rateKey) {}
    void start() override { angle_ = rate_ = 0.0f; }
    void step() override;

private:
    const char* const angleKey_;
    const char* const rateKey_;
    float angle_ = 0.0f;
    float rate_ = 0.0f;
};

class Gyroscope : public GyroscopeReader {
public:
    explicit Gyroscope(UnitDelegate& delegate) : GyroscopeReader(delegate, "gyro_angle", "gyro_rate") {}
};

class GyroscopeExt : public GyroscopeReader {
public:
    explicit GyroscopeExt(UnitDelegate& delegate) : GyroscopeReader(delegate, "gyro_ext_angle", "gyro_ext_rate") {}
};

/// "current" and "voltage" (float) of the power supply from "power_current" and "power_voltage", each written when
/// it changed.
class PowerManagement : public RobotUnit {
public:
    explicit PowerManagement(UnitDelegate& delegate)
        : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override { current_ = voltage_ = 0.0f; }
    void step() override;

private:
    float current_ = 0.0f;
    float voltage_ = 0.0f;
};

/// The switched power output: raises "numPowerOutputs", writes "current" from "poweroutput_current" when it
/// changed and passes "setpoint" on to "poweroutput_setValue".
class PowerOutput : public RobotUnit {
public:
    explicit PowerOutput(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override { current_ = 0.0f; }
    void step() override;

private:
    float current_ = 0.0f;
};

/// The electrical gripper: raises "numGrippers", writes "opened" and "closed" from "gripper_isOpened" and
/// "gripper_isClosed" when they changed and passes "open" on to "gripper_open".
class Gripper : public RobotUnit {
public:
    explicit Gripper(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override { opened_ = closed_ = false; }
    void step() override;

private:
    bool opened_ = false;
    bool closed_ = false;
};

/// Passes "shutdown" on to the device output "shutdown"; stepped only when its input has a new value.
class Shutdown : public RobotUnit {
public:
    explicit Shutdown(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}
    void step() override;
};

/// Pack "number" of the battery-pack charger: at each new "kordan_voltages" value, "voltage" and "capacity"
/// (float) and "loading" and "connected" (bool) from the pack's entries of the four vectors; 0, 0, false, false
/// when the pack is not in every vector.
class KordanBattery : public RobotUnit {
public:
    explicit KordanBattery(UnitDelegate& delegate);
    void step() override;

private:
    const int number_;
    orvek::core::variant::Id last_;
};

}  // namespace vantro::units
