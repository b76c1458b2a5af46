#pragma once

// The sub-devices that the robot device steers or listens to besides the sensors: the power button, the
// omnidirectional drive, the power management, the switched power output and the relays' states.
//
// Threads: event callbacks run on the pumping thread (the power button's also on the device's owner thread between
// runs); `write`, `stop` and `MyOmniDrive::updateCurrentVelocity` on the execution thread, `MyPowerOutput::stop`
// also on the owner thread through the robot device's `close`. The drive's parameters are written by its event and
// read by `updateCurrentVelocity`, both inside the robot device's read pass during a run, so one thread at a time.

#include "Keys.h"
#include "SubDevice.h"

#include <orvek/vantro/api2/Api2.h>

#include <QObject>

#include <array>
#include <string>

namespace vantro {

/// The robot's power button: a press emits `powerButtonPressed`, which the robot device receives queued and
/// answers by closing the connection. A release emits nothing.
class MyPowerButton : public QObject, public SubDevice<orvek::vantro::api2::PowerButton> {
    Q_OBJECT
public:
    explicit MyPowerButton(plugin::simulation::DeviceDelegate& delegate);
    void buttonStateEvent(bool pressed) override;

signals:
    void powerButtonPressed();
};

/// The omnidirectional drive: `write` sends the outputs "vx_set", "vy_set" and "omega_set" as the robot's velocity;
/// `updateCurrentVelocity` turns the three motors' speeds into the inputs "vx_current", "vy_current" and
/// "omega_current". The kinematic parameters start as the Vantro's and follow the robot's reports.
class MyOmniDrive : public SubDevice<orvek::vantro::api2::OmniDrive> {
public:
    using SubDevice::SubDevice;

    /// Takes the robot's parameters when all three are greater than 0; keeps the old ones otherwise.
    void driveParametersEvent(double rb, double rw, double gear) override;
    void write() override;
    /// The robot's velocity (m/s, m/s, rad/s) from the motors' speeds in rpm, motor 0 first, written to the three
    /// "_current" inputs.
    void updateCurrentVelocity(const std::array<float, 3>& motorSpeeds);

    double rb() const { return rb_; }
    double rw() const { return rw_; }
    double gear() const { return gear_; }

private:
    double rb_ = 0.132; // centre to wheel, m
    double rw_ = 0.04;  // wheel radius, m
    double gear_ = 16;  // motor turns per wheel turn
};

/// The power management; its readings are the battery sub-device's.
class MyPowerManagement : public SubDevice<orvek::vantro::api2::PowerManagement> {
public:
    using SubDevice::SubDevice;
};

/// The switched power output: "poweroutput_current" (float) from the robot; `write` sends the output
/// "poweroutput_setValue", `stop` sends 0.
class MyPowerOutput : public SubDevice<orvek::vantro::api2::PowerOutput> {
public:
    using SubDevice::SubDevice;
    void outputCurrentEvent(float current) override;
    void stop() override;
    void write() override;
};

/// The relays' states: "relaystatus" + i (bool, true for a value above 0) for the first nine values. The relays are
/// switched by the robot device's write pass.
class MyRelayArray : public SubDevice<orvek::vantro::api2::RelayArray> {
public:
    using SubDevice::SubDevice;
    void relayValuesEvent(const int* values, unsigned int size) override;

private:
    const std::array<std::string, 9> keys_ = keys<9>("relaystatus");
};

} // namespace vantro
