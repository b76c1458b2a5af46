/*
 * Subscribes a component to one numbered laser range finder and turns that finder's scan events
 * into a LaserRangeFinderScan passed to scanEvent. The number is held in number_, which is read
 * and swapped atomically through exchange, and -1 means no finder. A number change, a rebind to
 * another core and destruction each move the subscription through detail::resubscribe, from the
 * old number and core to the new ones.
 */
#include <orvek/vantro/api2/LaserRangeFinder.h>

#include "Components.h"

namespace orvek::vantro::api2 {

using detail::ComCore;
using detail::Event;

LaserRangeFinder::LaserRangeFinder() : ComObject(detail::Kind::LaserRangeFinder) {}

LaserRangeFinder::~LaserRangeFinder()
{
    const std::shared_ptr<ComCore> bound = core();
    // Swapping in -1 stops later events from matching. The old number is then unsubscribed from
    // the bound core, and no new core is joined.
    detail::resubscribe(bound.get(), nullptr, ComCore::Subscription::LaserRangeFinder, number_.exchange(-1), -1);
}

unsigned int LaserRangeFinder::numLaserRangeFinders()
{
    return detail::countFromEnvironment("ORVEK_VANTRO_LASER_RANGE_FINDERS", defaultNumLaserRangeFinders);
}

void LaserRangeFinder::setLaserRangeFinderNumber(int number)
{
    // Any value below -1 is clamped to -1, so -5 behaves as no finder.
    if (number < -1) {
        number = -1;
    }
    const int previous = number_.exchange(number);
    // Setting the number it already has sends no resubscribe at all.
    if (previous != number) {
        const std::shared_ptr<ComCore> bound = core();
        detail::resubscribe(bound.get(), bound.get(), ComCore::Subscription::LaserRangeFinder, previous, number);
    }
}

int LaserRangeFinder::laserRangeFinderNumber() const
{
    return number_;
}

void LaserRangeFinder::rebound(ComCore* left, ComCore* joined)
{
    const int number = number_;
    // The number stays the same; only the core moves, from left to joined.
    detail::resubscribe(left, joined, ComCore::Subscription::LaserRangeFinder, number, number);
}

void LaserRangeFinder::scanEvent(const LaserRangeFinderScan&) {}

void LaserRangeFinder::handleEvent(const Event& event)
{
    const int number = number_;
    // Events for other finders are dropped. The negative check comes first, so -1 is never
    // compared with an index after being cast to a large unsigned value.
    if (number < 0 || event.index != static_cast<unsigned int>(number)) {
        return;
    }
    protocol::Reader reader = detail::payloadOf(event);
    LaserRangeFinderScan scan;
    scan.seq = reader.u32();
    scan.stamp = reader.u32();
    scan.angle_min = reader.f32();
    scan.angle_max = reader.f32();
    scan.angle_increment = reader.f32();
    scan.time_increment = reader.f32();
    scan.scan_time = reader.f32();
    scan.range_min = reader.f32();
    scan.range_max = reader.f32();
    const std::string frame = reader.text();
    const std::vector<float> ranges = reader.floats();
    // Every field is read before ok() is checked, so one short or malformed field drops the whole
    // scan.
    const std::vector<float> intensities = reader.floats();
    if (!reader.ok()) {
        return;
    }
    // scan borrows pointers into the local frame, ranges and intensities, so those pointers are
    // valid only while scanEvent runs.
    scan.frame_id = frame.c_str();
    scan.ranges = ranges.data();
    scan.numRanges = static_cast<unsigned int>(ranges.size());
    scan.intensities = intensities.data();
    scan.numIntensities = static_cast<unsigned int>(intensities.size());
    scanEvent(scan);
}

} // namespace orvek::vantro::api2
