#pragma once

// The sub-devices of the cameras, laser scanners, chargers, battery, battery-pack charger, arm, trunk arm and fleet
// link. The robot device builds, binds, numbers, starts, stops and writes them in its passes like the others; what
// they publish and send is theirs to add, so here they only follow the pattern.
//
// Threads: the fleet link's connection clock and robot-id sets are reset and started on the robot device's owner
// thread (by its connection slots) while its passes may run on the execution thread; `mutex_` guards both.

#include "SubDevice.h"

#include <orvek/vantro/api2/Api2.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <set>

namespace vantro {

/// One camera of the robot; its number (-1: off) is set by the robot device.
class MyCamera : public SubDevice<orvek::vantro::api2::Camera> {
public:
    using SubDevice::SubDevice;
};

/// One laser scanner of the robot; its number (-1: off) is set by the robot device.
class MyLaserRangeFinder : public SubDevice<orvek::vantro::api2::LaserRangeFinder> {
public:
    using SubDevice::SubDevice;
};

/// One charger of the robot; its number is set once by the robot device.
class MyCharger : public SubDevice<orvek::vantro::api2::Charger> {
public:
    using SubDevice::SubDevice;
};

/// The battery's readings.
class MyBattery : public SubDevice<orvek::vantro::api2::PowerManagement> {
public:
    using SubDevice::SubDevice;
};

/// The charger of battery packs.
class MyKordanCharger : public SubDevice<orvek::vantro::api2::KordanCharger> {
public:
    using SubDevice::SubDevice;
};

/// The servo arm.
class MyGrappler : public SubDevice<orvek::vantro::api2::Grappler> {
public:
    using SubDevice::SubDevice;
};

/// The pneumatic trunk arm.
class MyProboa : public SubDevice<orvek::vantro::api2::CompactProboa> {
public:
    using SubDevice::SubDevice;
};

/// The link to the fleet manager. Its connection clock runs from the robot's connection; commands wait until it has
/// run for a second. The ids of the fleet's idle, busy and failed robots are forgotten when the connection ends.
class MyFactory4 : public SubDevice<orvek::vantro::api2::Factory4> {
public:
    using SubDevice::SubDevice;

    /// The connection came up: the clock starts now.
    void startConnectionClock();
    /// The connection went down (or has no address): the clock stops and the id sets are emptied.
    void resetConnection();
    /// The time since the clock started; none while it stands.
    std::optional<std::chrono::steady_clock::duration> connectedFor() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> connectedSince_;
    std::set<int> idle_, busy_, error_;
};

} // namespace vantro
