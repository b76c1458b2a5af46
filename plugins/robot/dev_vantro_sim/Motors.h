#pragma once

// The robot's three drive motors and the recording of one motor's speed controller, as sub-devices of the robot
// device: the "motor" + n + suffix values and the "motor_debug_" values.
//
// Threads: events, the set-point pass and `actualVelocities` run on the execution thread inside the robot device's
// read and write passes; `stop` also runs from the robot device's `close` on its owner thread. The zero-run
// counter belongs to the set-point pass alone.

#include "Keys.h"
#include "SubDevice.h"

#include <orvek/vantro/api2/Api2.h>

#include <array>
#include <string>

namespace vantro {

/// The three motors: "_velocity", "_position" and "_current" of each motor as inputs; in the write passes that do
/// not drive the robot through the omnidirectional drive, the speed set-points from "_setVelocity" (0 for a motor
/// whose "_brake" is true) and position resets from "_resetPosition". After the set-points come to a standstill
/// they are sent in nine passes more and then no longer, until one is not 0 again.
class MyMotor : public SubDevice<orvek::vantro::api2::MotorArray> {
public:
    explicit MyMotor(plugin::simulation::DeviceDelegate& delegate);

    /// Binds the motor array and its three motors to the connection (in place of the array's own binding alone).
    void setComId(orvek::vantro::api2::ComId id);

    void velocitiesChangedEvent(const float* velocities, unsigned int size) override;
    void positionsChangedEvent(const int* positions, unsigned int size) override;
    void currentsChangedEvent(const float* currents, unsigned int size) override;

    /// Sends the set-points 0, 0, 0; the zero-run counter stays as it is.
    void stop() override;
    /// Nothing: the robot device calls `writeSetPoints`.
    void write() override {}
    /// The set-point pass; with `disable` every set-point is 0 (position resets still happen).
    void writeSetPoints(bool disable);
    /// The motors' newest velocities (rpm), motor 0 first.
    std::array<float, 3> actualVelocities() const;

    /// Consecutive set-point passes whose three set-points were all 0.
    int zeroRuns() const { return zeroRuns_; }

private:
    struct Keys {
        std::string velocity, position, current, setVelocity, brake, resetPosition;
    };
    std::array<orvek::vantro::api2::Motor, 3> motors_;
    std::array<Keys, 3> keys_;
    int zeroRuns_ = 0;
};

/// The trace of one motor's speed controller: "motor_debug_motor" (int) and the five sample lists
/// "motor_debug_times" (unsigned ints) and "motor_debug_speed_setpoints", "motor_debug_speeds",
/// "motor_debug_currents", "motor_debug_control_points" (floats). The robot device starts the recording.
class MyMotorDebug : public SubDevice<orvek::vantro::api2::MotorDebug> {
public:
    using SubDevice::SubDevice;
    void motorDebugEvent(int motor, const unsigned int* times, const float* speedSetPoints, const float* speeds,
                         const float* currents, const float* controlPoints, int size) override;
};

} // namespace vantro
