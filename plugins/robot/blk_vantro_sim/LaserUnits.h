#pragma once

// The units of the robot's laser range finders. A scan is an orvek::core::LaserScanMessage (angles in radians,
// ranges in metres); a value that holds none reads as the empty scan (sequence number 0, no ranges). The robot
// device publishes scanner n's scans as "scan" + n and switches scanner n on at the start of a run when
// "numLaserRangeFinders" + n is not 0. All three units are stepped every cycle.

#include "RobotUnit.h"

#include <cstdint>
#include <string>

namespace vantro::units {

/// Scanner "address": raises the device's "numLaserRangeFinders" + address once when it is built, so that the
/// device switches the scanner on, and writes each new scan (a new sequence number) to "scan".
class LaserRangeFinder : public RobotUnit {
public:
    explicit LaserRangeFinder(UnitDelegate& delegate);
    void start() override { sequence_ = 0; }
    void step() override;

private:
    const int address_;
    const std::string scanKey_;
    std::uint32_t sequence_ = 0;
};

/// The header of each new scan of scanner "address": "seq", "stamp" (unsigned), "frame_id", "angle_min",
/// "angle_max", "angle_increment", "time_increment", "scan_time", "range_min", "range_max" (float), "num_ranges"
/// and "num_intensities" (int).
class LaserRangeFinderInfo : public RobotUnit {
public:
    explicit LaserRangeFinderInfo(UnitDelegate& delegate);
    void start() override { sequence_ = 0; }
    void step() override;

private:
    const std::string scanKey_;
    std::uint32_t sequence_ = 0;
};

/// The nearest obstacle of the scan "rangedata" in the window of "opening_angle" degrees around "angle" degrees:
/// "distance" = the least range in the window that lies above the scan's range_min and below its range_max
/// (range_max when there is none), 0 when the window holds no reading or the scan none at all. Computed when a new
/// scan (a new sequence number) or a new angle value arrives. An opening counts from 0 to a full circle (360
/// degrees and more cover the whole scan; a negative one only the reading at the angle).
class LaserRangeFinderAnalysis : public RobotUnit {
public:
    explicit LaserRangeFinderAnalysis(UnitDelegate& delegate)
        : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override;
    void step() override;

private:
    std::uint32_t sequence_ = 0;
    orvek::core::variant::Id angle_;
    orvek::core::variant::Id opening_;
};

} // namespace vantro::units
