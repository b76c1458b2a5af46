#pragma once

// The sub-devices of the robot's arms: the servo arm with its stored positions and the pneumatic trunk arm.
//
// Threads: events, `start`, `stop` and `write` run on the execution thread inside the robot device's passes (the
// servo arm's events only during a run). `MyGrappler::storeCurrentPosition` runs on the thread of a direct command
// (the editor's) while the execution thread may replace the latest readings: `mutex_` guards the latest readings
// and limits, and is never held while a value of the device is read or written.

#include "Keys.h"
#include "SubDevice.h"

#include <orvek/core/variant/Id.h>
#include <orvek/vantro/api2/CompactProboa.h>
#include <orvek/vantro/api2/Grappler.h>

#include <array>
#include <mutex>
#include <string>

namespace vantro {

/// The servo arm.
/// - Its limits become the inputs "manipulator_limits" (the record, a QtGrapplerReadings) and "num_axes_found"
///   (unsigned: the servos found), at `start` from the limits the robot sent last and then from each report; its
///   readings become "manipulator_readings".
/// - Stored positions live in the configuration: "num_pos" of at most "num_pos_max" - 1 positions stored here,
///   "pos" + k a list of floats, one (position, speed) pair per axis, axis 0 first. The arm's own button, and
///   `storeCurrentPosition`, store the current pose as the next position, each axis with speed 10.
/// - `write` sends nine axes in every pass: from the outputs "axis" + i + "_setpos" and "axis" + i + "_setspeed"
///   while "select_pos" is below 0, else the pairs of the stored position "select_pos" (axes without a pair, and
///   every axis when that position does not exist, get 0 and 0).
class MyGrappler : public SubDevice<orvek::vantro::api2::Grappler> {
public:
    using SubDevice::SubDevice;

    void servoLimitsEvent(const orvek::vantro::api2::GrapplerReadings& readings) override;
    void readingsEvent(const orvek::vantro::api2::GrapplerReadings& readings) override;
    void storePositionEvent(const orvek::vantro::api2::GrapplerReadings& readings) override;
    void start() override;
    void write() override;

    /// Stores the pose of the latest readings as a new position (when there is room).
    void storeCurrentPosition();

private:
    /// Appends the record's positions as a stored position, when "num_pos" + 1 is below "num_pos_max".
    void store(const orvek::vantro::api2::GrapplerReadings& record);

    mutable std::mutex mutex_;
    orvek::vantro::api2::QtGrapplerReadings latestReadings_;
    orvek::vantro::api2::QtGrapplerReadings latestLimits_;

    static constexpr std::size_t numSetPoints = 9;
    const std::array<std::string, numSetPoints> positionOutputs_ = keys<numSetPoints>("axis", "_setpos");
    const std::array<std::string, numSetPoints> speedOutputs_ = keys<numSetPoints>("axis", "_setspeed");
    // The key of the stored position that the write pass read last.
    int selectedKeyOf_ = -1;
    std::string selectedKey_;
};

/// The pneumatic trunk arm.
/// - Its readings become the inputs "proboa_readings", "proboa_string_potis" (lists of float),
///   "proboa_pressure_sensor" (bool) and "proboa_foil_poti" (float).
/// - `write` sends what changed since it was last sent, told by the outputs' version stamps (an output written again
///   with an equal value is sent again): the eight pressures "proboa_b0" to "proboa_b7" together when one of them
///   changed, then "proboa_compressors", "proboa_water_drain_valve", "proboa_gripper_valve1" and
///   "proboa_gripper_valve2" each on its own.
/// - `start` forgets what was sent, so the first pass of a run sends everything; `stop` sends pressures 0 and
///   switches the compressors and valves off.
class MyProboa : public SubDevice<orvek::vantro::api2::CompactProboa> {
public:
    using SubDevice::SubDevice;

    void readingsEvent(const float* values, unsigned int size) override;
    void pressureSensorEvent(bool pressure) override;
    void stringPotsEvent(const float* values, unsigned int size) override;
    void foilPotEvent(float value) override;
    void start() override;
    void stop() override;
    void write() override;

private:
    enum Switch { Compressors, WaterDrainValve, GripperValve1, GripperValve2 };

    const std::array<std::string, numBellows> pressureOutputs_ = keys<numBellows>("proboa_b");
    std::array<orvek::core::variant::Id, numBellows> sentPressures_{};
    std::array<orvek::core::variant::Id, 4> sentSwitches_{};
};

} // namespace vantro
