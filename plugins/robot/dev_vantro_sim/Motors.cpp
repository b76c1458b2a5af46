/*
 * Bridges the robot's three drive motors and one motor's controller trace to device values. Events
 * copy readings into inputs under keys built once in the constructor. The robot device's write
 * pass calls `writeSetPoints`, which reads the set-point, brake and reset outputs and limits how
 * long a standstill keeps being sent.
 */
#include "Motors.h"

#include <orvek/core/Vector.h>

#include <algorithm>

namespace vantro {

using orvek::core::Variant;
using orvek::core::Vector;

namespace {

/// The standstill set-points are sent in this many passes in a row, then no more.
constexpr int zeroRunsSent = 9;

template <class T>
Vector<T> list(const T* values, int size) {
    // A size below 1, even a negative one, yields an empty list instead of an invalid range.
    return size < 1 ? Vector<T>() : Vector<T>(typename Vector<T>::container(values, values + size));
}

} // namespace

MyMotor::MyMotor(plugin::simulation::DeviceDelegate& delegate) : SubDevice(delegate) {
    for (unsigned int n = 0; n < motors_.size(); ++n) {
        // Each motor gets its index once here; `setComId` later binds all three to the same
        // connection.
        motors_[n].setMotorNumber(n);
        keys_[n] = Keys{key("motor", n, "_velocity"),    key("motor", n, "_position"),
                        key("motor", n, "_current"),     key("motor", n, "_setVelocity"),
                        key("motor", n, "_brake"),       key("motor", n, "_resetPosition")};
    }
}

void MyMotor::setComId(orvek::vantro::api2::ComId id) {
    MotorArray::setComId(id);
    for (auto& motor : motors_)
        motor.setComId(id);
}

void MyMotor::velocitiesChangedEvent(const float* velocities, unsigned int size) {
    // Only the first three values are used; a shorter report leaves the other motors' inputs as
    // they were.
    for (std::size_t i = 0; i < size && i < keys_.size(); ++i)
        writeInput(keys_[i].velocity.c_str(), Variant(velocities[i]));
}

void MyMotor::positionsChangedEvent(const int* positions, unsigned int size) {
    for (std::size_t i = 0; i < size && i < keys_.size(); ++i)
        writeInput(keys_[i].position.c_str(), Variant(positions[i]));
}

void MyMotor::currentsChangedEvent(const float* currents, unsigned int size) {
    for (std::size_t i = 0; i < size && i < keys_.size(); ++i)
        writeInput(keys_[i].current.c_str(), Variant(currents[i]));
}

void MyMotor::stop() {
    const float zero[3] = {0, 0, 0};
    setSpeedSetPoints(zero, 3);
}

void MyMotor::writeSetPoints(bool disable) {
    float setPoints[3] = {0, 0, 0};
    if (!disable) {
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (!readOutput(keys_[i].brake.c_str()).toBool())
                setPoints[i] = readOutput(keys_[i].setVelocity.c_str()).toFloat();
    }
    // A NaN set-point is not a standstill.
    if (setPoints[0] == 0 && setPoints[1] == 0 && setPoints[2] == 0)
        ++zeroRuns_;
    else
        zeroRuns_ = 0;
    // The counter reaches 1 on the first all-zero pass, so passes 1 to 9 send zeros and the tenth
    // and later send nothing until a non-zero set-point resets it.
    if (zeroRuns_ <= zeroRunsSent)
        setSpeedSetPoints(setPoints, 3);
    // Resets are read even when `disable` is set, and repeat in every pass while "_resetPosition"
    // stays true.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (readOutput(keys_[i].resetPosition.c_str()).toBool())
            motors_[i].resetPosition(0);
}

std::array<float, 3> MyMotor::actualVelocities() const {
    return {motors_[0].actualVelocity(), motors_[1].actualVelocity(), motors_[2].actualVelocity()};
}

void MyMotorDebug::motorDebugEvent(int motor, const unsigned int* times, const float* speedSetPoints,
                                   const float* speeds, const float* currents, const float* controlPoints, int size) {
    writeInput("motor_debug_motor", Variant(motor));
    writeInput("motor_debug_times", Variant(list(times, size)));
    writeInput("motor_debug_speed_setpoints", Variant(list(speedSetPoints, size)));
    writeInput("motor_debug_speeds", Variant(list(speeds, size)));
    writeInput("motor_debug_currents", Variant(list(currents, size)));
    writeInput("motor_debug_control_points", Variant(list(controlPoints, size)));
}

} // namespace vantro
