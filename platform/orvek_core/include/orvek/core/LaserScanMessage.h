#pragma once

#include <orvek/core/Vector.h>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace orvek::core {

// One scan of a laser range finder: a header and the ranges measured from angle_min to angle_max in steps of
// angle_increment (reading i lies at angle_min + i * angle_increment), with their intensities when the scanner gives
// them. Angles in rad, times in s, ranges in m. A default message is the empty scan: all numbers 0, empty texts and
// lists.
//
// The two lists are shared and copied on write (Vector), so copying a message, or a Variant holding one, costs a
// few pointer copies.
struct LaserScanMessage {
    std::uint32_t seq = 0;        // counts the scans of the scanner
    std::uint32_t stamp = 0;      // the scanner's time of the scan
    std::string frame_id;         // the scanner's frame
    float angle_min = 0;          // angle of the first range
    float angle_max = 0;          // angle of the last range
    float angle_increment = 0;    // angle between two ranges
    float time_increment = 0;     // time between two ranges
    float scan_time = 0;          // time between two scans
    float range_min = 0;          // shorter ranges are not valid
    float range_max = 0;          // longer ranges are not valid
    Vector<float> ranges;
    Vector<float> intensities;

    // Every field equal (floats compare as numbers: a NaN is never equal).
    bool operator==(const LaserScanMessage& other) const;
    bool operator!=(const LaserScanMessage& other) const { return !(*this == other); }
};

// Text form (the value type "laserscan"): the fields in their order in parentheses, the frame quoted like the texts of
// a string list ('"' and '\\' escaped with a backslash), the lists in their own form:
// (17 2500 "laser0" -2.35619 2.35619 0.00872665 0.000184843 0.1 0.02 5.6 (1 1.5) ()).
std::ostream& operator<<(std::ostream& out, const LaserScanMessage& scan);

// Reads the text form; the empty text (white space only) reads as the empty scan. On failure the fail bit is set and
// the message is unchanged.
std::istream& operator>>(std::istream& in, LaserScanMessage& scan);

} // namespace orvek::core
