/*
 * Holds the grappler's servo reading record and the Grappler component, which sends axis, power
 * and torque commands and dispatches incoming grappler events. A default GrapplerReadings has zero
 * positions, speeds and limits, and -1 in errors, channels and ids; two records compare field by
 * field. Each command is built as a typed frame, and of the three commands only setAxes checks the
 * bound core first and reports whether it sent. Torque events carry a bool, while every other
 * grappler event carries one readings record that is routed by event type.
 */
#include <orvek/vantro/api2/Grappler.h>

#include "Components.h"

#include <algorithm>

namespace orvek::vantro::api2 {

using detail::Event;
using protocol::Type;
using protocol::Writer;

GrapplerReadings::GrapplerReadings() noexcept : numServosFound(0), sequenceNumber(0), isValid(false)
{
    std::fill(std::begin(positions), std::end(positions), 0.0f);
    std::fill(std::begin(speeds), std::end(speeds), 0.0f);
    // These three arrays start at -1 rather than 0, so a default record differs from one that
    // reports servo id 0 on channel 0.
    std::fill(std::begin(errors), std::end(errors), -1);
    std::fill(std::begin(channels), std::end(channels), -1);
    std::fill(std::begin(ids), std::end(ids), -1);
    std::fill(std::begin(cwAxesLimits), std::end(cwAxesLimits), 0.0f);
    std::fill(std::begin(ccwAxesLimits), std::end(ccwAxesLimits), 0.0f);
}

bool GrapplerReadings::operator==(const GrapplerReadings& other) const noexcept
{
    // The arrays compare element by element with ==, so a record holding NaN in any float array
    // never equals itself.
    return std::equal(std::begin(positions), std::end(positions), std::begin(other.positions))
        && std::equal(std::begin(speeds), std::end(speeds), std::begin(other.speeds))
        && std::equal(std::begin(errors), std::end(errors), std::begin(other.errors))
        && std::equal(std::begin(channels), std::end(channels), std::begin(other.channels))
        && std::equal(std::begin(ids), std::end(ids), std::begin(other.ids))
        && std::equal(std::begin(cwAxesLimits), std::end(cwAxesLimits), std::begin(other.cwAxesLimits))
        && std::equal(std::begin(ccwAxesLimits), std::end(ccwAxesLimits), std::begin(other.ccwAxesLimits))
        && numServosFound == other.numServosFound && sequenceNumber == other.sequenceNumber
        && isValid == other.isValid;
}

Grappler::Grappler() : ComObject(detail::Kind::Grappler) {}

bool Grappler::setAxes(const float* positions, unsigned int numPositions, const float* speeds,
                       unsigned int numSpeeds)
{
    // The core is copied once into a local shared_ptr, which keeps the same core alive for both
    // the connectedness check and the send.
    const std::shared_ptr<detail::ComCore> bound = core();
    if (!bound || !bound->isConnected()) {
        return false;
    }
    Writer frame(Type::GrapplerSetAxes);
    // Positions are written before speeds, and each array has its own count, so the two arrays may
    // differ in length.
    frame.floats(positions, numPositions).floats(speeds, numSpeeds);
    bound->send(frame);
    // true only means the frame was handed to a connected core.
    return true;
}

void Grappler::setPowerEnabled(unsigned int axis, bool enabled)
{
    Writer frame(Type::GrapplerSetPowerEnabled);
    frame.u32(axis).boolean(enabled);
    send(frame);
}

void Grappler::toggleTorque()
{
    // No payload fields are written; the type alone is the command.
    Writer frame(Type::GrapplerToggleTorque, 0);
    send(frame);
}

GrapplerReadings Grappler::info() const
{
    const std::shared_ptr<detail::ComCore> bound = core();
    // Without a bound core a default record is returned, so isValid is false and every id is -1.
    return bound ? bound->grapplerLimits() : GrapplerReadings();
}

void Grappler::servoLimitsEvent(const GrapplerReadings&) {}
void Grappler::readingsEvent(const GrapplerReadings&) {}
void Grappler::storePositionEvent(const GrapplerReadings&) {}
void Grappler::torqueChangedEvent(bool) {}

void Grappler::handleEvent(const Event& event)
{
    // Torque is checked first because its payload is a single bool rather than a readings record.
    if (event.type == Type::GrapplerTorque) {
        detail::deliver<bool>(event, [this](bool enabled) { torqueChangedEvent(enabled); });
        return;
    }
    protocol::Reader reader = detail::payloadOf(event);
    // The record is decoded before the switch. An event of any other type with a well-formed
    // record is therefore decoded and then ignored.
    const GrapplerReadings record = reader.readings();
    if (!reader.ok()) {
        return;
    }
    switch (event.type) {
    case Type::GrapplerLimits:
        servoLimitsEvent(record);
        break;
    case Type::GrapplerReadingsData:
        readingsEvent(record);
        break;
    case Type::GrapplerStorePosition:
        storePositionEvent(record);
        break;
    default:
        break;
    }
}

} // namespace orvek::vantro::api2
