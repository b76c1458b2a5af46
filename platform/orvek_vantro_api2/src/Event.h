#pragma once

#include <orvek/vantro/api2/protocol/Protocol.h>

#include <cstdint>
#include <vector>

namespace orvek::vantro::api2::detail {

/// The component classes, by which a connection sorts its bound components and finds the receivers of an event.
enum class Kind : unsigned char {
    AnalogInputArray,
    Bumper,
    Camera,
    Charger,
    CompactProboa,
    DigitalInputArray,
    DigitalOutput,
    DigitalOutputArray,
    DistanceSensorArray,
    ElectricalGripper,
    EncoderInput,
    Factory4,
    Grappler,
    Gyroscope,
    GyroscopeExt,
    KordanCharger,
    LaserRangeFinder,
    Motor,
    MotorArray,
    MotorDebug,
    NorthStar,
    Odometry,
    OmniDrive,
    PowerButton,
    PowerManagement,
    PowerOutput,
    Relay,
    RelayArray,
    Shutdown,
    UploadProgram,
    Count
};

/// One queued event: a received frame, or one the connection made itself (the Local types).
struct Event {
    std::uint64_t sequence = 0;             // arrival order within the connection
    protocol::Type type = protocol::Type::Ping;
    std::uint32_t index = 0;                // the component number of numbered types, else 0
    std::vector<std::uint8_t> payload;
};

/// The pumps an event belongs to (bits; `processEvents` takes all).
enum Group : unsigned {
    ComGroup = 1,
    PowerButtonGroup = 2,
    ChargerGroup = 4,
    Factory4Group = 8,
    SensorGroup = 16,
    AllGroups = 31
};

/// The pump of an event type.
Group groupOf(protocol::Type type) noexcept;

/// The component class that receives an event type; `Kind::Count` for the connection's own events.
Kind kindOf(protocol::Type type) noexcept;

/// How many events of one type (and component number) may wait; older ones are dropped beyond that.
std::size_t capacityOf(protocol::Type type) noexcept;

} // namespace orvek::vantro::api2::detail
