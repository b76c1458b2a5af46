/*
 * Publishes each scan of one laser scanner as the input "scan" + its number, converting the API's
 * raw scan, with its pointer arrays and counts, into a LaserScanMessage.
 */
#include "LaserRangeFinder.h"

#include "Keys.h"

#include <orvek/core/LaserScanMessage.h>

namespace vantro {

void MyLaserRangeFinder::scanEvent(const orvek::vantro::api2::LaserRangeFinderScan& scan) {
    const int number = laserRangeFinderNumber();
    if (number < 0)
        return;
    // The key is rebuilt only when the number changes, so a scan of scanner 2 reuses "scan2"
    // without building text each pass.
    if (number != keyOf_) {
        keyOf_ = number;
        key_ = key("scan", static_cast<std::size_t>(number));
    }
    orvek::core::LaserScanMessage message;
    message.seq = scan.seq;
    message.stamp = scan.stamp;
    message.frame_id = scan.frame_id ? scan.frame_id : "";
    message.angle_min = scan.angle_min;
    message.angle_max = scan.angle_max;
    message.angle_increment = scan.angle_increment;
    message.time_increment = scan.time_increment;
    message.scan_time = scan.scan_time;
    message.range_min = scan.range_min;
    message.range_max = scan.range_max;
    // A null array or a count of 0 leaves that list empty in the message.
    if (scan.ranges && scan.numRanges > 0)
        message.ranges = orvek::core::Vector<float>(std::vector<float>(scan.ranges, scan.ranges + scan.numRanges));
    if (scan.intensities && scan.numIntensities > 0)
        message.intensities = orvek::core::Vector<float>(
            std::vector<float>(scan.intensities, scan.intensities + scan.numIntensities));
    writeInput(key_.c_str(), orvek::core::Variant(std::move(message)));
}

} // namespace vantro
