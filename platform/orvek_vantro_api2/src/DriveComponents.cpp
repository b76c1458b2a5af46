// The drive components: motors, motor debugging, omnidirectional drive, odometry, NorthStar, and the shutdown and
// upload components, which bind without events.

#include <orvek/vantro/api2/Motor.h>
#include <orvek/vantro/api2/MotorArray.h>
#include <orvek/vantro/api2/MotorDebug.h>
#include <orvek/vantro/api2/NorthStar.h>
#include <orvek/vantro/api2/Odometry.h>
#include <orvek/vantro/api2/OmniDrive.h>
#include <orvek/vantro/api2/Shutdown.h>
#include <orvek/vantro/api2/UploadProgram.h>

#include "Components.h"

#include <algorithm>

namespace orvek::vantro::api2 {

using detail::Event;
using detail::Kind;
using protocol::Type;
using protocol::Writer;

Motor::Motor() : ComObject(Kind::Motor) {}
// Only stored: nothing is sent. The number picks the cached velocity actualVelocity reads and the
// motor resetPosition names.
void Motor::setMotorNumber(unsigned int number)
{
    number_ = number;
}
unsigned int Motor::motorNumber() const
{
    return number_;
}
float Motor::actualVelocity() const
{
    // Reads the connection's cache of the newest reported velocity instead of asking the robot;
    // unbound gives 0, as does a motor with no report yet.
    const std::shared_ptr<detail::ComCore> bound = core();
    return bound ? bound->motorVelocity(number_) : 0.0f;
}
void Motor::resetPosition(int position)
{
    Writer frame(Type::MotorResetPosition);
    // Payload: motor number as u32, then the position as i32.
    frame.u32(number_).i32(position);
    send(frame);
}
// kindOf routes motor readings to MotorArray, so a Motor receives nothing.
void Motor::handleEvent(const Event&) {}

MotorArray::MotorArray() : ComObject(Kind::MotorArray) {}
void MotorArray::setSpeedSetPoints(const float* speeds, unsigned int size)
{
    Writer frame(Type::MotorSetSpeedSetPoints);
    // size is sent as given; it is not checked against any motor count.
    frame.floats(speeds, size);
    send(frame);
}
void MotorArray::velocitiesChangedEvent(const float*, unsigned int) {}
void MotorArray::positionsChangedEvent(const int*, unsigned int) {}
void MotorArray::currentsChangedEvent(const float*, unsigned int) {}
// Each array type goes to its handler; a payload that fails to decode calls nothing, and other
// types are ignored.
void MotorArray::handleEvent(const Event& event)
{
    switch (event.type) {
    case Type::MotorVelocities:
        detail::deliverFloats(event, [this](const float* v, unsigned int n) { velocitiesChangedEvent(v, n); });
        break;
    case Type::MotorPositions:
        detail::deliverInts(event, [this](const int* v, unsigned int n) { positionsChangedEvent(v, n); });
        break;
    case Type::MotorCurrents:
        detail::deliverFloats(event, [this](const float* v, unsigned int n) { currentsChangedEvent(v, n); });
        break;
    default:
        break;
    }
}

MotorDebug::MotorDebug() : ComObject(Kind::MotorDebug) {}
void MotorDebug::startDebug(int motor)
{
    Writer frame(Type::MotorDebugStart);
    // The motor number goes out as a signed i32, unlike the u32 number Motor sends.
    frame.i32(motor);
    send(frame);
}
void MotorDebug::motorDebugEvent(int, const unsigned int*, const float*, const float*, const float*, const float*,
                                 int)
{
}
void MotorDebug::handleEvent(const Event& event)
{
    // No type switch: kindOf routes only MotorDebugTrace here. The trace is the motor, a uint time
    // array and four float arrays; a failure in any read drops the whole trace.
    protocol::Reader reader = detail::payloadOf(event);
    const int motor = reader.i32();
    const std::vector<std::uint32_t> times = reader.uints();
    const std::vector<float> setPoints = reader.floats();
    const std::vector<float> speeds = reader.floats();
    const std::vector<float> currents = reader.floats();
    const std::vector<float> controls = reader.floats();
    if (!reader.ok()) {
        return;
    }
    // The five arrays of one trace have one length; a shorter array limits them all.
    const std::size_t size = std::min({times.size(), setPoints.size(), speeds.size(), currents.size(),
                                       controls.size()});
    // With 50 times and 48 controls the handler gets size 48 and must read only the first 48
    // entries of each array.
    motorDebugEvent(motor, times.data(), setPoints.data(), speeds.data(), currents.data(), controls.data(),
                    static_cast<int>(size));
}

OmniDrive::OmniDrive() : ComObject(Kind::OmniDrive) {}
void OmniDrive::setVelocity(float vx, float vy, float omega)
{
    Writer frame(Type::OmniDriveSetVelocity, 12);
    frame.f32(vx).f32(vy).f32(omega);
    send(frame);
}
void OmniDrive::driveParametersEvent(double, double, double) {}
void OmniDrive::handleEvent(const Event& event)
{
    // kindOf routes only DriveParameters here, so every event is read as three doubles without a
    // type check.
    detail::deliver<double, double, double>(
        event, [this](double rb, double rw, double gear) { driveParametersEvent(rb, rw, gear); });
}

Odometry::Odometry() : ComObject(Kind::Odometry) {}
void Odometry::set(double x, double y, double phi, unsigned int sequence)
{
    Writer frame(Type::OdometrySet);
    // Payload order is x, y, phi, then the sequence number, passed through unchanged.
    frame.f64(x).f64(y).f64(phi).u32(sequence);
    send(frame);
}
// Default handlers do nothing; subclasses override them.
void Odometry::readingsEvent(double, double, double, unsigned int) {}
void Odometry::mapFrameCoordinatesEvent(double, double, double) {}
void Odometry::mapImagePixelCoordinatesEvent(int, int, double) {}
void Odometry::handleEvent(const Event& event)
{
    switch (event.type) {
    case Type::OdometryData:
        detail::deliver<double, double, double, unsigned int>(
            event, [this](double x, double y, double phi, unsigned int sequence) {
                readingsEvent(x, y, phi, sequence);
            });
        break;
    case Type::MapFrameCoordinates:
        detail::deliver<double, double, double>(
            event, [this](double x, double y, double phi) { mapFrameCoordinatesEvent(x, y, phi); });
        break;
    case Type::MapImagePixelCoordinates:
        // Pixel coordinates arrive as two i32 values, then the angle as a double.
        detail::deliver<int, int, double>(
            event, [this](int x, int y, double phi) { mapImagePixelCoordinatesEvent(x, y, phi); });
        break;
    default:
        break;
    }
}

NorthStar::NorthStar() : ComObject(Kind::NorthStar) {}
void NorthStar::setRoomId(unsigned int roomId)
{
    Writer frame(Type::NorthStarSetRoomId);
    frame.u32(roomId);
    send(frame);
}
void NorthStar::setCeilingCal(float ceilingCal)
{
    Writer frame(Type::NorthStarSetCeilingCal);
    frame.f32(ceilingCal);
    send(frame);
}
void NorthStar::readingsEvent(const NorthStarReadings&) {}
void NorthStar::handleEvent(const Event& event)
{
    // kindOf routes only NorthStarData here. The eight fields are read in a fixed order and a
    // failure anywhere discards the record, so readingsEvent never sees a partly filled one.
    protocol::Reader reader = detail::payloadOf(event);
    NorthStarReadings readings;
    readings.sequenceNumber = reader.u32();
    readings.roomId = reader.u32();
    readings.numSpotsVisible = reader.u32();
    readings.posX = reader.f32();
    readings.posY = reader.f32();
    readings.posTheta = reader.f32();
    readings.magSpot0 = reader.u32();
    readings.magSpot1 = reader.u32();
    if (reader.ok()) {
        readingsEvent(readings);
    }
}

Shutdown::Shutdown() : ComObject(Kind::Shutdown) {}
void Shutdown::shutdown()
{
    // The request carries no payload.
    Writer frame(Type::ShutdownRequest, 0);
    send(frame);
}
// Shutdown only sends; kindOf maps no event type to it.
void Shutdown::handleEvent(const Event&) {}

// UploadProgram has no commands or events here; binding only ties it to a connection.
UploadProgram::UploadProgram() : ComObject(Kind::UploadProgram) {}
void UploadProgram::handleEvent(const Event&) {}

} // namespace orvek::vantro::api2
