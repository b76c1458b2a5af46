#pragma once

// The readers of the robot's analogue inputs, bumper, power supply and cameras. All are stepped every cycle and
// write an output only when its value (for pictures: its version stamp) changed.

#include "RobotUnit.h"

#include <string>

namespace vantro::units {

/// "value" (float) = the device input "ain" + "address".
class AnalogInput : public RobotUnit {
public:
    explicit AnalogInput(UnitDelegate& delegate);
    void start() override { last_ = 0.0f; }
    void step() override;

private:
    const std::string key_;
    float last_ = 0.0f;
};

/// "value" (bool) = the device input "bumper".
class Bumper : public RobotUnit {
public:
    explicit Bumper(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override { last_ = false; }
    void step() override;

private:
    bool last_ = false;
};

/// The power supply: "ext_power" (bool), "num_chargers" (int), "batteryType" (int: "Pb" 0, "NiMH" 1, any other
/// text -1; written when the device's text changes), "batteryLow" (bool), "batteryLowShutdownCounter" (int), each
/// from the device input of the same name.
class Battery : public RobotUnit {
public:
    explicit Battery(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override;
    void step() override;

    /// The number written for a battery type text.
    static int typeNumber(const std::string& type);

private:
    bool externalPower_ = false;
    int chargers_ = 0;
    std::string type_;
    bool low_ = false;
    int shutdownCounter_ = 0;
};

/// The pictures of camera "address": raises the device's "numCameras" + address once when it is built, so that
/// the device switches the camera on at the start of the run, and passes each new picture of "cameraImage" +
/// address on to "image" unchanged.
class Camera : public RobotUnit {
public:
    explicit Camera(UnitDelegate& delegate);
    void step() override;

private:
    const int address_;
    const std::string pictureKey_;
    orvek::core::variant::Id last_;
};

}  // namespace vantro::units
