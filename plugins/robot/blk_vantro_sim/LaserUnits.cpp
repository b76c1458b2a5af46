/*
 * Turns the robot device's laser scans into program values. LaserRangeFinder and
 * LaserRangeFinderInfo read the scan key for their address each step. They act only on a sequence
 * number that differs from the remembered one, which start() resets to 0, so the empty scan writes
 * nothing. LaserRangeFinderAnalysis reads a scan from its own input, maps the angular window onto
 * reading indices through index() and takes the least valid range there.
 */
#include "LaserUnits.h"

#include <orvek/core/Angle.h>
#include <orvek/core/LaserScanMessage.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace vantro::units {

using orvek::core::LaserScanMessage;

namespace {

/// The scan a value holds; the empty scan when it holds none.
LaserScanMessage scanOf(const Variant& value) { return value.value<LaserScanMessage>(); }

/// A window bound as an index: the quotient truncated; one that is not a number or lies outside the 32-bit range
/// gives the smallest 32-bit number.
std::int64_t index(float quotient) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    // The negated test also sends a NaN, which fails both comparisons, to the lowest value. The
    // upper bound is strict because the 32-bit maximum rounds to 2^31 as a float. Callers treat
    // the lowest value as lying before the scan: a first index becomes 0, and a last index empties
    // the window.
    if (!(quotient >= static_cast<float>(lowest) && quotient < static_cast<float>(highest)))
        return lowest;
    return static_cast<std::int32_t>(quotient);
}

} // namespace

LaserRangeFinder::LaserRangeFinder(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), address_(address()),
      scanKey_(key("scan", address_)) {
    raiseCounter(key("numLaserRangeFinders", address_));
}

void LaserRangeFinder::step() {
    const LaserScanMessage scan = scanOf(deviceInput(scanKey_));
    if (scan.seq == sequence_)
        return;
    sequence_ = scan.seq;
    writeOutput("scan", Variant(scan));
}

LaserRangeFinderInfo::LaserRangeFinderInfo(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), scanKey_(key("scan", address())) {}

void LaserRangeFinderInfo::step() {
    const LaserScanMessage scan = scanOf(deviceInput(scanKey_));
    if (scan.seq == sequence_)
        return;
    sequence_ = scan.seq;
    writeOutput("seq", Variant(scan.seq));
    writeOutput("stamp", Variant(scan.stamp));
    writeOutput("frame_id", Variant(scan.frame_id));
    writeOutput("angle_min", Variant(scan.angle_min));
    writeOutput("angle_max", Variant(scan.angle_max));
    writeOutput("angle_increment", Variant(scan.angle_increment));
    writeOutput("time_increment", Variant(scan.time_increment));
    writeOutput("scan_time", Variant(scan.scan_time));
    writeOutput("range_min", Variant(scan.range_min));
    writeOutput("range_max", Variant(scan.range_max));
    writeOutput("num_ranges", Variant(static_cast<int>(scan.ranges.size())));
    writeOutput("num_intensities", Variant(static_cast<int>(scan.intensities.size())));
}

void LaserRangeFinderAnalysis::start() {
    sequence_ = 0;
    angle_ = opening_ = orvek::core::variant::Id::null;
}

void LaserRangeFinderAnalysis::step() {
    const LaserScanMessage scan = scanOf(readInput("rangedata"));
    const Variant angleValue = readInput("angle");
    const Variant openingValue = readInput("opening_angle");
    // Angle and opening are compared by version stamp, not by value, so rewriting either input
    // with the same number still recomputes.
    if (scan.seq == sequence_ && angleValue.getId() == angle_ && openingValue.getId() == opening_)
        return;
    sequence_ = scan.seq;
    angle_ = angleValue.getId();
    opening_ = openingValue.getId();

    if (scan.ranges.empty()) {
        writeOutput("distance", Variant(0.0f));
        return;
    }
    const float angle = orvek::core::mapToMinusPItoPI(angleValue.toFloat() * pi / 180.0f);
    // The opening is not brought into a half turn either way: a full circle covers the whole scan, not nothing.
    const float opening = std::fmin(std::fmax(openingValue.toFloat(), 0.0f), 360.0f);
    const float half = opening * pi / 180.0f * 0.5f;

    // Rounded up so that the first index lies inside the window. With angle_min -2.0, increment
    // 0.01, angle 0 and opening 90 (half 0.785): (-0.785 + 2.0) / 0.01 = 121.5, which gives 122.
    std::int64_t first =
        index(std::ceil((std::fmax(angle - half, scan.angle_min) - scan.angle_min) / scan.angle_increment));
    if (first <= 0)
        first = 0;
    // Rounded down: the same scan gives 278.5, so 278, which is then clamped to the last reading.
    std::int64_t last =
        index(std::floor((std::fmin(angle + half, scan.angle_max) - scan.angle_min) / scan.angle_increment));
    const auto lastReading = static_cast<std::int64_t>(scan.ranges.size()) - 1;
    if (last > lastReading)
        last = lastReading;

    // A window of one reading is a window too: it gives that reading.
    if (last < first) {
        // A window outside the scan ends here: angle 2.5 rad, opening 0 and angle_max 2.0 give a
        // first index of about 450 and a last of about 400.
        writeOutput("distance", Variant(0.0f));
        return;
    }
    // Readings at or above range_max, at or below range_min, or NaN never replace this start
    // value, so the output is range_max when no reading is valid.
    float distance = scan.range_max;
    for (std::int64_t i = first; i <= last; ++i) {
        const float range = scan.ranges[static_cast<std::size_t>(i)];
        if (range < distance && range > scan.range_min)
            distance = range;
    }
    writeOutput("distance", Variant(distance));
}

} // namespace vantro::units
