#pragma once

// The sub-device of one laser scanner of the robot.
//
// Threads: the scan event runs on the execution thread inside the robot device's read pass (scans arrive only during
// a run, while the scanner has its number).

#include "SubDevice.h"

#include <orvek/vantro/api2/LaserRangeFinder.h>

#include <string>

namespace vantro {

/// One laser scanner of the robot; the robot device numbers it (-1: off, else its index in the scanner list). With
/// number n every scan of the robot becomes the input "scan" + n, an orvek::core::LaserScanMessage with the scan's
/// header, frame, ranges and intensities.
class MyLaserRangeFinder : public SubDevice<orvek::vantro::api2::LaserRangeFinder> {
public:
    using SubDevice::SubDevice;

    void scanEvent(const orvek::vantro::api2::LaserRangeFinderScan& scan) override;

private:
    int keyOf_ = -1;
    std::string key_;
};

} // namespace vantro
