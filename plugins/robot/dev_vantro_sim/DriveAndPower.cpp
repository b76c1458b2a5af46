/*
 * Connects the power button, omnidirectional drive, power output and relays to device inputs and
 * outputs. The drive keeps the robot's kinematic parameters and uses them in
 * `updateCurrentVelocity` to turn three motor speeds into body velocities. The other sub-devices
 * pass single values straight through.
 */
#include "DriveAndPower.h"

#include <algorithm>
#include <cmath>

namespace vantro {

using orvek::core::Variant;

MyPowerButton::MyPowerButton(plugin::simulation::DeviceDelegate& delegate) : QObject(), SubDevice(delegate) {}

void MyPowerButton::buttonStateEvent(bool pressed) {
    if (pressed)
        emit powerButtonPressed();
}

void MyOmniDrive::driveParametersEvent(double rb, double rw, double gear) {
    // Rejecting values of 0 or below keeps the divisions by `rw_` and `rb_` below well defined.
    if (rb > 0 && rw > 0 && gear > 0) {
        rb_ = rb;
        rw_ = rw;
        gear_ = gear;
    }
}

void MyOmniDrive::write() {
    setVelocity(readOutput("vx_set").toFloat(), readOutput("vy_set").toFloat(), readOutput("omega_set").toFloat());
}

void MyOmniDrive::updateCurrentVelocity(const std::array<float, 3>& motorSpeeds) {
    const double m0 = motorSpeeds[0];
    const double m1 = motorSpeeds[1];
    const double m2 = motorSpeeds[2];
    // Motor rpm per m/s at the wheel; 2 pi as a float, as the robot's firmware takes it.
    const double k = gear_ * 60 / (rw_ * static_cast<double>(6.2831854820251465f));
    const auto vx = static_cast<float>((m2 - m0) / std::sqrt(3.0) / k);
    const auto vy = static_cast<float>(((m2 - m0) * 0.5 + m0 - m1) * (2.0 / 3.0) / k);
    const auto omega = static_cast<float>((m1 / k + vy) / rb_);
    writeInput("vx_current", Variant(vx));
    writeInput("vy_current", Variant(vy));
    writeInput("omega_current", Variant(omega));
}

void MyPowerOutput::outputCurrentEvent(float current) { writeInput("poweroutput_current", Variant(current)); }

void MyPowerOutput::stop() { setValue(0); }

void MyPowerOutput::write() { setValue(readOutput("poweroutput_setValue").toFloat()); }

void MyRelayArray::relayValuesEvent(const int* values, unsigned int size) {
    // Values beyond the nine keys are ignored; fewer values leave the remaining inputs as they
    // were.
    const std::size_t count = std::min<std::size_t>(size, keys_.size());
    for (std::size_t i = 0; i < count; ++i)
        writeInput(keys_[i].c_str(), Variant(values[i] > 0));
}

} // namespace vantro
