/*
 * Sends text messages to the Factory4 side and turns incoming Factory4 events into calls on one of
 * eleven per-kind hooks. Outgoing text goes out as one Factory4Send frame. An incoming payload
 * carries a one-byte kind followed by a byte block, and handleEvent picks the hook by the kind's
 * numeric value. The hook bodies shown here are empty.
 */
#include <orvek/vantro/api2/Factory4.h>

#include "Components.h"

#include <cstring>

namespace orvek::vantro::api2 {

using detail::Event;
using protocol::Factory4Kind;
using protocol::Type;

Factory4::Factory4() : ComObject(detail::Kind::Factory4) {}

void Factory4::sendMessage(const char* message)
{
    protocol::Writer frame(Type::Factory4Send);
    // A null message is sent as empty text, so the frame always has its text field.
    frame.text(message ? message : "");
    send(frame);
}

void Factory4::fleetStateEvent(const char*, unsigned int) {}
void Factory4::jobListEvent(const char*, unsigned int) {}
void Factory4::mapEvent(const char*, unsigned int) {}
void Factory4::pathNetworkEvent(const char*, unsigned int) {}
void Factory4::stationEvent(const char*, unsigned int) {}
void Factory4::locationEvent(const char*, unsigned int) {}
void Factory4::navigationPlanEvent(const char*, unsigned int) {}
void Factory4::robotIdEvent(const char*, unsigned int) {}
void Factory4::logEvent(const char*, unsigned int) {}
void Factory4::layoutEvent(const char*, unsigned int) {}
void Factory4::statusEvent(const char*, unsigned int) {}

void Factory4::handleEvent(const Event& event)
{
    protocol::Reader reader = detail::payloadOf(event);
    // The kind is read before the byte block, and both reads use the same reader. The single ok()
    // check below therefore covers a failure in either read.
    const auto kind = static_cast<Factory4Kind>(reader.u8());
    std::size_t size = 0;
    const char* data = reinterpret_cast<const char*>(reader.bytes(size));
    if (!reader.ok()) {
        return;
    }
    const auto length = static_cast<unsigned int>(size);
    using Callback = void (Factory4::*)(const char*, unsigned int);
    // The table order must match the numeric values of Factory4Kind: kind 0 reaches
    // fleetStateEvent, kind 2 reaches mapEvent and kind 10 reaches statusEvent.
    static constexpr Callback callbacks[] = {
        &Factory4::fleetStateEvent, &Factory4::jobListEvent,        &Factory4::mapEvent,
        &Factory4::pathNetworkEvent, &Factory4::stationEvent,       &Factory4::locationEvent,
        &Factory4::navigationPlanEvent, &Factory4::robotIdEvent,    &Factory4::logEvent,
        &Factory4::layoutEvent,      &Factory4::statusEvent};
    const auto at = static_cast<std::size_t>(kind);
    // Kinds of 11 or more have no entry and are dropped without any call.
    if (at < std::size(callbacks)) {
        (this->*callbacks[at])(data, length);
    }
}

} // namespace orvek::vantro::api2
