/*
 * Sends pressure set points and compressor and valve switches through the bound connection, and
 * turns its queued reading events into calls of the virtual handlers. Commands on an unbound
 * component are dropped.
 */
#include <orvek/vantro/api2/CompactProboa.h>

#include "Components.h"

namespace orvek::vantro::api2 {

using detail::Event;
using protocol::Type;
using protocol::Writer;

namespace {

// Each switch is a one-flag frame; with no bound core nothing is built or sent.
void sendSwitch(const std::shared_ptr<detail::ComCore>& bound, Type type, bool on)
{
    if (bound) {
        Writer frame(type, 1);
        frame.boolean(on);
        bound->send(frame);
    }
}

} // namespace

CompactProboa::CompactProboa() : ComObject(detail::Kind::CompactProboa) {}

void CompactProboa::setPressures(const float* pressures)
{
    // Always sends numBellows floats read from pressures, so the array must hold at least that
    // many.
    Writer frame(Type::ProboaSetPressures);
    frame.floats(pressures, numBellows);
    send(frame);
}

void CompactProboa::setCompressorsEnabled(bool enabled)
{
    sendSwitch(core(), Type::ProboaSetCompressors, enabled);
}

void CompactProboa::setWaterDrainValve(bool open)
{
    sendSwitch(core(), Type::ProboaSetWaterDrainValve, open);
}

void CompactProboa::setGripperValve1(bool open)
{
    sendSwitch(core(), Type::ProboaSetGripperValve1, open);
}

void CompactProboa::setGripperValve2(bool open)
{
    sendSwitch(core(), Type::ProboaSetGripperValve2, open);
}

// Empty defaults: subclasses override these to receive the readings.
void CompactProboa::readingsEvent(const float*, unsigned int) {}
void CompactProboa::pressureSensorEvent(bool) {}
void CompactProboa::stringPotsEvent(const float*, unsigned int) {}
void CompactProboa::foilPotEvent(float) {}

void CompactProboa::handleEvent(const Event& event)
{
    // A malformed payload calls no handler; types that CompactProboa does not handle are ignored.
    switch (event.type) {
    case Type::ProboaReadings:
        detail::deliverFloats(event, [this](const float* v, unsigned int n) { readingsEvent(v, n); });
        break;
    case Type::ProboaStringPots:
        detail::deliverFloats(event, [this](const float* v, unsigned int n) { stringPotsEvent(v, n); });
        break;
    case Type::ProboaPressureSensor:
        detail::deliver<bool>(event, [this](bool pressure) { pressureSensorEvent(pressure); });
        break;
    case Type::ProboaFoilPot:
        detail::deliver<float>(event, [this](float value) { foilPotEvent(value); });
        break;
    default:
        break;
    }
}

} // namespace orvek::vantro::api2
