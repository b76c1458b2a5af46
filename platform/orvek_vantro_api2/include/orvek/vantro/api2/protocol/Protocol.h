#pragma once

// The wire protocol between the robot API library and a robot's API server (the real robot or vantro_sim).
//
// A TCP stream of frames. A frame is an 8-byte header followed by its payload:
//   uint32 payload length, uint16 message type, uint16 reserved (0); all numbers little-endian.
// Payload fields are written one after the other with `protocol::Writer` (Codec.h): fixed-size numbers
// little-endian, bool as one byte, text as uint32 length plus bytes, arrays as uint32 count plus elements,
// byte blocks as uint32 length plus bytes.
//
// A session: the client connects and sends Hello; the server answers Welcome (the client is connected) or Refuse
// (the server closes). From then on the client sends commands and Ping (at least once per second when keep-alive is
// on; the server answers Pong), the server sends events. Either side may close at any time.
//
// The payload of each message is listed beside its type. "camera", "scanner" and "charger" are the component's
// number; events of numbered components carry it first, so that a client can tell them apart without decoding.

#include <cstddef>
#include <cstdint>

namespace orvek::vantro::api2::protocol {

/// The protocol version of Hello and Welcome; a server refuses a client of another version.
constexpr std::uint32_t version = 1;

/// The size of a frame header in bytes.
constexpr std::size_t headerSize = 8;

/// The largest payload either side accepts; a longer frame ends the session as a protocol error.
constexpr std::uint32_t maxPayload = 64u * 1024u * 1024u;

enum class Type : std::uint16_t {
    // Session
    Hello = 1,      // u32 version, text client name
    Welcome = 2,    // u32 version, text robot name, u32 cameras, u32 laser range finders, u32 chargers,
                    // optionally u32 the port of program uploads over HTTP (without it: defaultUploadPort),
                    // and after it optionally bool "a simulated robot" (without it: a real one)
    Refuse = 3,     // text reason
    Ping = 4,       // -
    Pong = 5,       // -
    RobotLog = 6,   // i32 level (0 error, 1 warning, 2 note, 3 verbose), text

    // Commands, client to robot
    MotorSetSpeedSetPoints = 100,   // f32[] set-points, motor shaft rpm, motor 0 first
    MotorResetPosition = 101,       // u32 motor, i32 position
    MotorDebugStart = 102,          // i32 motor
    OmniDriveSetVelocity = 103,     // f32 vx (m/s), f32 vy (m/s), f32 omega (rad/s)
    DigitalOutputSetValue = 104,    // u32 output, bool value
    DigitalOutputSetValues = 105,   // i32[] values, output 0 first
    RelaySetValue = 106,            // u32 relay, bool value
    PowerOutputSetValue = 107,      // f32 value (percent, -100 to 100)
    GripperOpen = 108,              // -
    GripperClose = 109,             // -
    EncoderResetPosition = 110,     // i32 position
    OdometrySet = 111,              // f64 x (m), f64 y (m), f64 phi (rad), u32 sequence
    NorthStarSetRoomId = 112,       // u32 room id
    NorthStarSetCeilingCal = 113,   // f32 ceiling calibration (m)
    GrapplerSetAxes = 114,          // f32[] positions (degrees), f32[] speeds (degrees per second)
    GrapplerSetPowerEnabled = 115,  // u32 axis, bool enabled
    GrapplerToggleTorque = 116,     // -
    ProboaSetPressures = 117,       // f32[8] pressures (bar)
    ProboaSetCompressors = 118,     // bool
    ProboaSetWaterDrainValve = 119, // bool
    ProboaSetGripperValve1 = 120,   // bool
    ProboaSetGripperValve2 = 121,   // bool
    ShutdownRequest = 122,          // -
    Factory4Send = 123,             // text message
    CameraEnable = 124,             // u32 camera, bool on
    CameraSetFormat = 125,          // u32 camera, u32 width, u32 height, text format name
    LaserEnable = 126,              // u32 scanner, bool on
    ChargerClearError = 127,        // u32 charger

    // Events, robot to client
    AnalogInputValues = 200,        // f32[] values (V)
    BumperState = 201,              // bool contact
    DigitalInputValues = 202,       // i32[] values
    DigitalOutputStates = 203,      // i32[] states
    DistanceVoltages = 204,         // f32[] sensor voltages (V)
    Distances = 205,                // f32[] distances (m)
    GripperState = 206,             // i32 state (ElectricalGripper::State)
    EncoderReadings = 207,          // i32 velocity (ticks/s), i32 position (ticks)
    GyroscopeData = 208,            // f32 angle (rad), f32 rate (rad/s)
    GyroscopeExtData = 209,         // f32 angle (rad), f32 rate (rad/s)
    NorthStarData = 210,            // u32 sequence, u32 room, u32 spots, f32 x, f32 y, f32 theta, u32 mag 0, u32 mag 1
    OdometryData = 211,             // f64 x (m), f64 y (m), f64 phi (rad), u32 sequence of the last set
    MapFrameCoordinates = 212,      // f64 x (m), f64 y (m), f64 phi (rad)
    MapImagePixelCoordinates = 213, // i32 x, i32 y (pixels), f64 phi (rad)
    MotorVelocities = 214,          // f32[] rpm
    MotorPositions = 215,           // i32[] encoder ticks
    MotorCurrents = 216,            // f32[] A
    MotorDebugTrace = 217,          // i32 motor, u32[] times (ms), f32[] set-points, f32[] speeds, f32[] currents,
                                    // f32[] control points
    DriveParameters = 218,          // f64 rb (m), f64 rw (m), f64 gear
    PowerButtonState = 219,         // bool pressed
    PowerReadings = 220,            // f32 voltage, f32 current, bool external power, i32 chargers, text battery
                                    // type, bool battery low, i32 low-battery shutdown counter
    PowerOutputCurrent = 221,       // f32 current (A)
    RelayValues = 222,              // i32[] values
    ChargerStatus = 223,            // u32 charger, u32 time (s), f32 voltage, f32 current, f32 temperature 1,
                                    // f32 temperature 2, i32 state number, text state
    ChargerError = 224,             // u32 charger, u32 time (s), text error
    ChargerVersion = 225,           // u32 charger, u32 major, u32 minor, u32 patch
    KordanChargerJson = 226,        // bytes JSON
    Factory4Message = 227,          // u8 Factory4Kind, bytes message
    CameraImage = 228,              // u32 camera, u32 width, u32 height, u32 channels, u32 timestamp (ms),
                                    // bytes pixels (rows top first, channels R G B, no row padding)
    CameraSettings = 229,           // u32 camera, u32 width, u32 height, text format name
    CameraCalibration = 230,        // u32 camera, f64[] values (fx, cx, fy, cy, distortion coefficients)
    CameraCapabilities = 231,       // u32 camera, text format names separated by ',', u32[] widths, u32[] heights
    LaserScan = 232,                // u32 scanner, u32 seq, u32 stamp (ms), f32 angle min, f32 angle max,
                                    // f32 angle increment, f32 time increment, f32 scan time, f32 range min,
                                    // f32 range max, text frame id, f32[] ranges, f32[] intensities
    GrapplerLimits = 233,           // readings record (Codec.h: GrapplerReadings)
    GrapplerReadingsData = 234,     // readings record
    GrapplerStorePosition = 235,    // readings record
    GrapplerTorque = 236,           // bool torque enabled
    ProboaReadings = 237,           // f32[] bellows pressures (bar)
    ProboaPressureSensor = 238,     // bool
    ProboaStringPots = 239,         // f32[] string potentiometers (m)
    ProboaFoilPot = 240,            // f32 foil potentiometer

    // Events the library makes itself; never on the wire.
    LocalError = 900,               // text
    LocalConnected = 901,           // -
    LocalClosed = 902,              // -
    LocalLog = 903                  // i32 level, text
};

/// The kinds of fleet messages within Factory4Message, in the order of the fleet class's callbacks.
enum class Factory4Kind : std::uint8_t {
    FleetState = 0,
    JobList = 1,
    Map = 2,
    PathNetwork = 3,
    Station = 4,
    Location = 5,
    NavigationPlan = 6,
    RobotId = 7,
    Log = 8,
    Layout = 9,
    Status = 10
};

/// True for the types whose payload begins with the number of a camera, laser range finder or charger.
constexpr bool isNumbered(Type type) noexcept
{
    switch (type) {
    case Type::CameraImage:
    case Type::CameraSettings:
    case Type::CameraCalibration:
    case Type::CameraCapabilities:
    case Type::LaserScan:
    case Type::ChargerStatus:
    case Type::ChargerError:
    case Type::ChargerVersion:
        return true;
    default:
        return false;
    }
}

/// The printable name of a message type ("OmniDrive::setVelocity" for a command, "BumperState" for an event).
const char* typeName(Type type) noexcept;

} // namespace orvek::vantro::api2::protocol
