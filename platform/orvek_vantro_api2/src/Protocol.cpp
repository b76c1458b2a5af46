/*
 * Maps each protocol Type to a fixed display name. Command types map to the API call that sends
 * them, so Type::RelaySetValue becomes "Relay::setValue". Incoming data types and the Local types
 * map to their own enumerator name. Any value that matches no case gives "Unknown".
 */
#include <orvek/vantro/api2/protocol/Protocol.h>

namespace orvek::vantro::api2::protocol {

const char* typeName(Type type) noexcept
{
    // Every branch returns a string literal, so the pointer is never null, stays valid for the
    // program's lifetime, and must not be freed.
    switch (type) {
    // Hello and Ping are named after the Com methods that send them, while the replies Welcome,
    // Refuse and Pong carry bare names.
    case Type::Hello: return "Com::hello";
    case Type::Welcome: return "Welcome";
    case Type::Refuse: return "Refuse";
    case Type::Ping: return "Com::ping";
    case Type::Pong: return "Pong";
    case Type::RobotLog: return "RobotLog";
    // Names from here down to ChargerClearError read Class::method and name the public call that
    // builds the frame. One call can own several types: Motor, MotorArray and MotorDebug share the
    // motor entries.
    case Type::MotorSetSpeedSetPoints: return "MotorArray::setSpeedSetPoints";
    case Type::MotorResetPosition: return "Motor::resetPosition";
    case Type::MotorDebugStart: return "MotorDebug::startDebug";
    case Type::OmniDriveSetVelocity: return "OmniDrive::setVelocity";
    case Type::DigitalOutputSetValue: return "DigitalOutput::setValue";
    case Type::DigitalOutputSetValues: return "DigitalOutputArray::setValues";
    case Type::RelaySetValue: return "Relay::setValue";
    case Type::PowerOutputSetValue: return "PowerOutput::setValue";
    case Type::GripperOpen: return "ElectricalGripper::open";
    case Type::GripperClose: return "ElectricalGripper::close";
    case Type::EncoderResetPosition: return "EncoderInput::resetPosition";
    case Type::OdometrySet: return "Odometry::set";
    case Type::NorthStarSetRoomId: return "NorthStar::setRoomId";
    case Type::NorthStarSetCeilingCal: return "NorthStar::setCeilingCal";
    case Type::GrapplerSetAxes: return "Grappler::setAxes";
    case Type::GrapplerSetPowerEnabled: return "Grappler::setPowerEnabled";
    case Type::GrapplerToggleTorque: return "Grappler::toggleTorque";
    // The five Proboa types all name methods of CompactProboa, one per valve or setting.
    case Type::ProboaSetPressures: return "CompactProboa::setPressures";
    case Type::ProboaSetCompressors: return "CompactProboa::setCompressorsEnabled";
    case Type::ProboaSetWaterDrainValve: return "CompactProboa::setWaterDrainValve";
    case Type::ProboaSetGripperValve1: return "CompactProboa::setGripperValve1";
    case Type::ProboaSetGripperValve2: return "CompactProboa::setGripperValve2";
    // ShutdownRequest is named after Shutdown::shutdown, not after its own enumerator.
    case Type::ShutdownRequest: return "Shutdown::shutdown";
    case Type::Factory4Send: return "Factory4::sendMessage";
    // CameraEnable names setCameraNumber rather than an enable method, so a search for the call
    // finds the type.
    case Type::CameraEnable: return "Camera::setCameraNumber";
    case Type::CameraSetFormat: return "Camera::setFormat";
    // LaserEnable likewise names the number setter rather than an enable call.
    case Type::LaserEnable: return "LaserRangeFinder::setLaserRangeFinderNumber";
    case Type::ChargerClearError: return "Charger::clearError";
    // From here on each name equals its enumerator, except GrapplerReadingsData, which reads
    // "GrapplerReadings" to match the record type.
    case Type::AnalogInputValues: return "AnalogInputValues";
    case Type::BumperState: return "BumperState";
    case Type::DigitalInputValues: return "DigitalInputValues";
    case Type::DigitalOutputStates: return "DigitalOutputStates";
    case Type::DistanceVoltages: return "DistanceVoltages";
    case Type::Distances: return "Distances";
    case Type::GripperState: return "GripperState";
    case Type::EncoderReadings: return "EncoderReadings";
    case Type::GyroscopeData: return "GyroscopeData";
    case Type::GyroscopeExtData: return "GyroscopeExtData";
    case Type::NorthStarData: return "NorthStarData";
    case Type::OdometryData: return "OdometryData";
    case Type::MapFrameCoordinates: return "MapFrameCoordinates";
    case Type::MapImagePixelCoordinates: return "MapImagePixelCoordinates";
    case Type::MotorVelocities: return "MotorVelocities";
    case Type::MotorPositions: return "MotorPositions";
    case Type::MotorCurrents: return "MotorCurrents";
    case Type::MotorDebugTrace: return "MotorDebugTrace";
    case Type::DriveParameters: return "DriveParameters";
    case Type::PowerButtonState: return "PowerButtonState";
    case Type::PowerReadings: return "PowerReadings";
    case Type::PowerOutputCurrent: return "PowerOutputCurrent";
    case Type::RelayValues: return "RelayValues";
    case Type::ChargerStatus: return "ChargerStatus";
    case Type::ChargerError: return "ChargerError";
    case Type::ChargerVersion: return "ChargerVersion";
    case Type::KordanChargerJson: return "KordanChargerJson";
    case Type::Factory4Message: return "Factory4Message";
    case Type::CameraImage: return "CameraImage";
    case Type::CameraSettings: return "CameraSettings";
    case Type::CameraCalibration: return "CameraCalibration";
    case Type::CameraCapabilities: return "CameraCapabilities";
    case Type::LaserScan: return "LaserScan";
    case Type::GrapplerLimits: return "GrapplerLimits";
    case Type::GrapplerReadingsData: return "GrapplerReadings";
    case Type::GrapplerStorePosition: return "GrapplerStorePosition";
    case Type::GrapplerTorque: return "GrapplerTorque";
    case Type::ProboaReadings: return "ProboaReadings";
    case Type::ProboaPressureSensor: return "ProboaPressureSensor";
    case Type::ProboaStringPots: return "ProboaStringPots";
    case Type::ProboaFoilPot: return "ProboaFoilPot";
    // The four Local types are named like the others; nothing here separates them from the types
    // that cross the wire.
    case Type::LocalError: return "LocalError";
    case Type::LocalConnected: return "LocalConnected";
    case Type::LocalClosed: return "LocalClosed";
    case Type::LocalLog: return "LocalLog";
    }
    // Reached only for a value that matches no case, such as an integer cast into Type.
    return "Unknown";
}

} // namespace orvek::vantro::api2::protocol
