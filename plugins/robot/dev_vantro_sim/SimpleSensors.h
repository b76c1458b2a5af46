#pragma once

// The simple sub-devices of the robot device: analogue and digital inputs, the digital outputs' states, bumper,
// distance sensors, electrical gripper, encoder input, the two gyroscopes, the NorthStar sensor and odometry.
// Each publishes its readings as inputs of the robot device, every event with new values (new version stamps,
// also for equal readings); three of them send outputs of the robot device in its write pass.
//
// Threads: the event callbacks run inside the connection's pump calls, which during a run only the robot device's
// read pass makes (on the execution thread); `write` runs in its write pass on the same thread. Pumps of two
// threads never overlap, so the key caches below need no lock.

#include "Keys.h"
#include "SubDevice.h"

#include <orvek/vantro/api2/Api2.h>

#include <array>
#include <string>
#include <vector>

namespace vantro {

/// Keys "<prefix>0", "<prefix>1", ... made when an index is first needed.
class IndexedKeys {
public:
    explicit IndexedKeys(const char* prefix) : prefix_(prefix) {}
    const std::string& operator[](std::size_t index);

private:
    const char* prefix_;
    std::vector<std::string> keys_;
};

/// "ain" + i (float) for every value of an event.
class MyAnalogInput : public SubDevice<orvek::vantro::api2::AnalogInputArray> {
public:
    using SubDevice::SubDevice;
    void valuesChangedEvent(const float* values, unsigned int size) override;

private:
    IndexedKeys keys_{"ain"};
};

/// "bumper" (bool).
class MyBumper : public SubDevice<orvek::vantro::api2::Bumper> {
public:
    using SubDevice::SubDevice;
    void bumperEvent(bool hasContact) override;
};

/// "din" + i (int, as delivered) for every value of an event.
class MyDigitalInput : public SubDevice<orvek::vantro::api2::DigitalInputArray> {
public:
    using SubDevice::SubDevice;
    void valuesChangedEvent(const int* values, unsigned int size) override;

private:
    IndexedKeys keys_{"din"};
};

/// "doutstatus" + i (bool, true for a value above 0) for the first nine values of an event. The outputs themselves
/// are set by the robot device's write pass.
class MyDigitalOutputArray : public SubDevice<orvek::vantro::api2::DigitalOutputArray> {
public:
    using SubDevice::SubDevice;
    void valuesChangedEvent(const int* values, unsigned int size) override;

private:
    const std::array<std::string, 9> keys_ = keys<9>("doutstatus");
};

/// "distance" + i (float) for the first nine readings: the sensors' voltages, higher for nearer obstacles. The
/// same readings converted to metres are left to the library.
class MyDistanceSensorArray : public SubDevice<orvek::vantro::api2::DistanceSensorArray> {
public:
    using SubDevice::SubDevice;
    void voltagesChangedEvent(const float* voltages, unsigned int size) override;

private:
    const std::array<std::string, 9> keys_ = keys<9>("distance");
};

/// "gripper_isOpened" and "gripper_isClosed" (bool) from the gripper's state; `write` opens the gripper while
/// the output "gripper_open" is true and closes it otherwise, in every write pass it is called in.
class MyElectricalGripper : public SubDevice<orvek::vantro::api2::ElectricalGripper> {
public:
    using SubDevice::SubDevice;
    void gripperStateEvent(int state) override;
    void write() override;
};

/// "encoderinput_velocity" and "encoderinput_position" (int); `write` resets the position to 0 in every write
/// pass in which the output "encoderinput_resetPosition" is true.
class MyEncoderInput : public SubDevice<orvek::vantro::api2::EncoderInput> {
public:
    using SubDevice::SubDevice;
    void readingsEvent(int velocity, int position) override;
    void write() override;
};

/// "gyro_angle" and "gyro_rate" (float).
class MyGyroscope : public SubDevice<orvek::vantro::api2::Gyroscope> {
public:
    using SubDevice::SubDevice;
    void gyroscopeDataEvent(float angle, float rate) override;
};

/// "gyro_ext_angle" and "gyro_ext_rate" (float).
class MyGyroscopeExt : public SubDevice<orvek::vantro::api2::GyroscopeExt> {
public:
    using SubDevice::SubDevice;
    void gyroscopeDataEvent(float angle, float rate) override;
};

/// The "nstar_" readings (sequence, room, spots and spot magnitudes unsigned, position and heading float); `write`
/// sends the room id of the output "nstar_setRoomId" (as an 8-bit number) and the ceiling of "nstar_ceilingCal"
/// in every write pass.
class MyNorthStar : public SubDevice<orvek::vantro::api2::NorthStar> {
public:
    using SubDevice::SubDevice;
    void readingsEvent(const orvek::vantro::api2::NorthStarReadings& readings) override;
    void write() override;
};

/// "odometry_x", "odometry_y" and "odometry_phi" (double). Setting the odometry is the robot device's write pass.
class MyOdometry : public SubDevice<orvek::vantro::api2::Odometry> {
public:
    using SubDevice::SubDevice;
    void readingsEvent(double x, double y, double phi, unsigned int sequence) override;
};

} // namespace vantro
