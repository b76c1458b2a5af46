// The readings the simulated robot sends: built from the robot's state under the robot's lock.

#include "Json.h"
#include "Server.h"

#include <algorithm>
#include <cmath>

namespace vantrosim {

using protocol::Factory4Kind;
using protocol::Type;
using protocol::Writer;

namespace {

// Nine sensors 40 degrees apart cover the full circle, since 9 × 40 = 360.
constexpr unsigned int numDistanceSensors = 9;
constexpr double sensorSpacing = 40.0 * M_PI / 180.0;
constexpr double sensorNear = 0.04; // m: the sensors read nothing nearer than this
constexpr double sensorFar = 0.40;  // m: nor farther

// The infrared sensors' characteristic: output voltage at distance d.
float sensorVoltage(double d)
{
    // For example, at 0.04 m this gives 0.2 + 2.19 = 2.39 V, and at 0.40 m it gives 0.2 + 0.219 =
    // 0.419 V. Callers clamp d to at least sensorNear, so there is no division by zero.
    return static_cast<float>(0.2 + 0.0876 / d);
}

// Copies a fixed-size array into the vector form the Writer's list methods take.
template <class T, std::size_t N>
std::vector<T> asVector(const std::array<T, N>& values)
{
    return {values.begin(), values.end()};
}

} // namespace

// Outputs are sent as 0 or 1. When digitalInputsFollowOutputs is set, the inputs repeat those
// values; otherwise the stored inputs are sent.
void Server::digitalReadings(Frames& out) const
{
    std::vector<std::int32_t> outputs;
    for (const int value : robot_.digitalOutputs) {
        outputs.push_back(value != 0 ? 1 : 0);
    }
    out.push_back(Writer(Type::DigitalOutputStates).ints(outputs).finish());
    const std::vector<std::int32_t> inputs =
        robot_.digitalInputsFollowOutputs ? outputs : asVector(robot_.digitalInputs);
    out.push_back(Writer(Type::DigitalInputValues).ints(inputs).finish());
}

// Callers must hold robotMutex_. Motor, odometry, bumper, gyroscope, distance, analog, encoder and
// digital readings are appended in a fixed order.
void Server::fastReadings(Frames& out) const
{
    const Robot& r = robot_;
    std::vector<float> velocities, currents;
    std::vector<std::int32_t> positions;
    for (const auto& motor : r.motors) {
        velocities.push_back(motor.velocity);
        currents.push_back(motor.current);
        positions.push_back(static_cast<std::int32_t>(std::llround(motor.position)));
    }
    out.push_back(Writer(Type::MotorVelocities).floats(velocities).finish());
    out.push_back(Writer(Type::MotorPositions).ints(positions).finish());
    out.push_back(Writer(Type::MotorCurrents).floats(currents).finish());
    out.push_back(Writer(Type::OdometryData)
                      .f64(r.odometry.x)
                      .f64(r.odometry.y)
                      .f64(r.odometry.phi)
                      .u32(r.odometrySequence)
                      .finish());
    out.push_back(Writer(Type::BumperState).boolean(r.bumper).finish());
    // std::remainder wraps the angle into [-π, π]; for example, 7 rad is sent as about 0.717 rad.
    const auto angle = static_cast<float>(std::remainder(r.gyroAngle, 2 * M_PI));
    out.push_back(Writer(Type::GyroscopeData).f32(angle).f32(static_cast<float>(r.gyroRate)).finish());
    out.push_back(Writer(Type::GyroscopeExtData)
                      .f32(static_cast<float>(std::remainder(r.gyroAngle + r.gyroExtOffset, 2 * M_PI)))
                      .f32(static_cast<float>(r.gyroRate))
                      .finish());

    std::vector<float> voltages, distances;
    for (unsigned int i = 0; i < numDistanceSensors; ++i) {
        // Each sensor sits on the robot's rim and looks straight outward.
        const double direction = r.pose.phi + i * sensorSpacing;
        const double x = r.pose.x + r.radius * std::cos(direction);
        const double y = r.pose.y + r.radius * std::sin(direction);
        // A miss returns the ray's range, sensorFar, so an empty view reads 0.40 m and 0.419 V.
        // Anything closer than 0.04 m reads 0.04 m.
        const double d = std::clamp(world_.cast(x, y, direction, sensorFar).distance, sensorNear, sensorFar);
        distances.push_back(static_cast<float>(d));
        voltages.push_back(sensorVoltage(d));
    }
    out.push_back(Writer(Type::DistanceVoltages).floats(voltages).finish());
    out.push_back(Writer(Type::Distances).floats(distances).finish());
    out.push_back(Writer(Type::AnalogInputValues).floats(asVector(r.analogInputs)).finish());
    out.push_back(Writer(Type::EncoderReadings)
                      .i32(static_cast<std::int32_t>(std::llround(r.encoderVelocity)))
                      .i32(static_cast<std::int32_t>(std::llround(r.encoderPosition)))
                      .finish());
    digitalReadings(out);
}

// Sends the relay, gripper, power output, NorthStar, arm, bellows and map-position readings.
// Callers must hold robotMutex_.
void Server::slowReadings(Frames& out) const
{
    const Robot& r = robot_;
    out.push_back(Writer(Type::RelayValues).ints(asVector(r.relays)).finish());
    out.push_back(Writer(Type::GripperState).i32(r.gripperState).finish());
    out.push_back(Writer(Type::PowerOutputCurrent)
                      .f32(static_cast<float>(std::fabs(r.powerOutput) / 100.0 * r.powerOutputLoad))
                      .finish());

    // NorthStar: two spots on the ceiling of the room it looks for, 1 m apart around the room's centre.
    const bool inRoom = r.northStarRoom == world_.roomId();
    // Positions are scaled by the calibrated ceiling over the room's real one; a calibration of 5
    // m under a 2.5 m ceiling doubles them.
    const double scale = r.ceilingCal / world_.ceiling();
    auto magnitude = [&](double spotX) {
        const double d = std::hypot(r.pose.x - spotX, r.pose.y - world_.height() / 2);
        // The spot strength falls with the squared distance from the spot at mid-height: 30000
        // directly below it and 15000 at 1 m. It is 0 when the sensor looks for another room.
        return inRoom ? static_cast<std::uint32_t>(30000.0 / (1.0 + d * d)) : 0u;
    };
    out.push_back(Writer(Type::NorthStarData)
                      .u32(r.northStarSequence + static_cast<std::uint32_t>(tick_ / 10))
                      .u32(inRoom ? world_.roomId() : 0)
                      .u32(inRoom ? 2 : 0)
                      .f32(inRoom ? static_cast<float>(r.pose.x * scale) : 0.0f)
                      .f32(inRoom ? static_cast<float>(r.pose.y * scale) : 0.0f)
                      .f32(inRoom ? static_cast<float>(r.pose.phi) : 0.0f)
                      .u32(magnitude(world_.width() / 2 - 0.5))
                      .u32(magnitude(world_.width() / 2 + 0.5))
                      .finish());

    // A copy of the arm readings is sent, with a sequence number that advances every ten ticks.
    orvek::vantro::api2::GrapplerReadings arm = r.arm;
    arm.sequenceNumber = r.armSequence + static_cast<std::uint32_t>(tick_ / 10);
    out.push_back(Writer(Type::GrapplerReadingsData).readings(arm).finish());

    out.push_back(Writer(Type::ProboaReadings).floats(asVector(r.bellows)).finish());
    out.push_back(Writer(Type::ProboaPressureSensor).boolean(r.tankPressure >= 4.0).finish());
    std::vector<float> pots;
    for (std::size_t group = 0; group < 3; ++group) {
        // Each string runs along the bellows of one side; fuller bellows stretch it.
        const double fill = (r.bellows[group] + r.bellows[group + 3] + (group < 2 ? r.bellows[group + 6] : 0)) / 3.0;
        pots.push_back(static_cast<float>(0.30 + 0.02 * fill));
    }
    out.push_back(Writer(Type::ProboaStringPots).floats(pots).finish());
    out.push_back(Writer(Type::ProboaFoilPot).f32(r.gripperValve1 ? 0.6f : 0.0f).finish());

    out.push_back(Writer(Type::MapFrameCoordinates).f64(r.pose.x).f64(r.pose.y).f64(r.pose.phi).finish());
    // Map pixels are 1 cm each, with y counted down from the top; pose (1.2, 0.5) in a 3 m room
    // gives pixel (120, 250).
    out.push_back(Writer(Type::MapImagePixelCoordinates)
                      .i32(static_cast<std::int32_t>(std::lround(r.pose.x * 100)))
                      .i32(static_cast<std::int32_t>(std::lround((world_.height() - r.pose.y) * 100)))
                      .f64(r.pose.phi)
                      .finish());
}

// `charger` must be a valid index into robot_.chargers. The time is sent as timestamp() / 1000.
void Server::chargerStatus(unsigned int charger, Frames& out) const
{
    const Robot::Charger& c = robot_.chargers[charger];
    out.push_back(Writer(Type::ChargerStatus)
                      .u32(charger)
                      .u32(timestamp() / 1000)
                      .f32(static_cast<float>(robot_.batteryVoltage))
                      .f32(c.chargingCurrent)
                      .f32(c.temperature1)
                      .f32(c.temperature2)
                      .i32(c.stateNumber)
                      .text(c.state)
                      .finish());
}

// Sends the power readings, each charger's status, the battery-pack charger's JSON and the fleet
// lists.
void Server::secondReadings(Frames& out) const
{
    const Robot& r = robot_;
    out.push_back(Writer(Type::PowerReadings)
                      .f32(static_cast<float>(r.batteryVoltage))
                      .f32(static_cast<float>(r.current()))
                      .boolean(r.externalPower)
                      .i32(static_cast<std::int32_t>(r.chargers.size()))
                      .text(r.batteryType)
                      .boolean(r.batteryVoltage < r.lowVoltage)
                      .i32(r.lowShutdownCounter())
                      .finish());
    for (unsigned int charger = 0; charger < r.chargers.size(); ++charger) {
        chargerStatus(charger, out);
    }

    // The battery-pack charger: two packs of half the robot's voltage each.
    const double pack = r.batteryVoltage / 2;
    // Capacity runs linearly from 0 % at 21 V to 100 % at 26 V; 23.5 V gives 50 %. The packs
    // report loading only on external power below 26 V.
    const double capacity = std::clamp((r.batteryVoltage - 21.0) / 5.0 * 100.0, 0.0, 100.0);
    const int loading = r.externalPower && r.batteryVoltage < 26.0 ? 1 : 0;
    const int external = r.externalPower ? 1 : 0;
    const std::string payload = json::Object()
                                    .add("time", std::vector<double>{worldTime_})
                                    .add("accuLoading", std::vector<int>{loading, loading})
                                    .add("accuConnected", std::vector<int>{1, 1})
                                    .add("externalPower", std::vector<int>{external, external})
                                    .add("chargerConnected", std::vector<int>{1, 1})
                                    .add("voltages", std::vector<float>{static_cast<float>(pack),
                                                                        static_cast<float>(pack)})
                                    .add("capacities", std::vector<float>{static_cast<float>(capacity),
                                                                          static_cast<float>(capacity)})
                                    .add("message", loading ? "charging" : "ready")
                                    .str();
    // The payload is already JSON text, so it is embedded raw instead of being quoted as a string.
    const std::string message = json::Object().add("TYPE", "KordanChargerState").addRaw("payload", payload).str();
    out.push_back(Writer(Type::KordanChargerJson).bytes(message.data(), message.size()).finish());
    fleetMessages(out);
}

void Server::fleetMessages(Frames& out) const
{
    // The JSON arrays are built by hand: a comma goes before every element but the first, and an
    // empty fleet gives "[]".
    std::string robots = "[";
    for (const auto& member : robot_.fleet) {
        robots += (robots.size() > 1 ? "," : "")
            + json::Object()
                  .add("id", member.id)
                  .add("state", member.state)
                  .add("mode", "auto")
                  .add("sub-state", "none")
                  .add("fleet-type", "vantro")
                  .add("ipaddress", "127.0.0.1")
                  .str();
    }
    const std::string state = json::Object().addRaw("DATA", robots + "]").str();
    out.push_back(Writer(Type::Factory4Message)
                      .u8(static_cast<std::uint8_t>(Factory4Kind::FleetState))
                      .bytes(state.data(), state.size())
                      .finish());
    std::string jobs = "[";
    for (const auto& job : robot_.jobs) {
        jobs += (jobs.size() > 1 ? "," : "")
            + json::Object()
                  .add("id", job.id)
                  .add("robot", job.robot)
                  .add("command", job.command)
                  .add("state", job.state)
                  .str();
    }
    const std::string list = json::Object().addRaw("jobs", jobs + "]").str();
    out.push_back(Writer(Type::Factory4Message)
                      .u8(static_cast<std::uint8_t>(Factory4Kind::JobList))
                      .bytes(list.data(), list.size())
                      .finish());
}

// `scanner` must index scanSequence_. Scanner 0 looks forward and scanner 1 backward, because the
// heading turns by scanner × π.
void Server::laserScan(unsigned int scanner, Frames& out) const
{
    // A scanner at the robot's front edge (the second one at its back), 270 degrees in 0.5 degree steps.
    constexpr unsigned int count = 541;
    constexpr float rangeMin = 0.02f;
    constexpr float rangeMax = 5.6f;
    const double half = 135.0 * M_PI / 180.0;
    // 270 degrees over 540 gaps gives 0.5 degree steps, so the 541 rays include both edges.
    const double increment = 2 * half / (count - 1);
    const double heading = robot_.pose.phi + scanner * M_PI;
    const double x = robot_.pose.x + robot_.radius * std::cos(heading);
    const double y = robot_.pose.y + robot_.radius * std::sin(heading);
    std::vector<float> ranges(count), intensities(count);
    for (unsigned int i = 0; i < count; ++i) {
        const Hit hit = world_.cast(x, y, heading - half + i * increment, rangeMax);
        ranges[i] = static_cast<float>(hit.distance);
        // Misses have intensity 0, and hits fall off with distance; a hit at 1 m gives 500.
        intensities[i] = hit.obstacle == -2 ? 0.0f : static_cast<float>(1000.0 / (1.0 + hit.distance));
    }
    std::uint32_t& sequence = scanSequence_[scanner];
    out.push_back(Writer(Type::LaserScan)
                      .u32(scanner)
                      .u32(++sequence)
                      .u32(timestamp())
                      .f32(static_cast<float>(-half))
                      .f32(static_cast<float>(half))
                      .f32(static_cast<float>(increment))
                      .f32(static_cast<float>(0.1 / count))
                      .f32(0.1f)
                      .f32(rangeMin)
                      .f32(rangeMax)
                      .text("laser" + std::to_string(scanner))
                      .floats(ranges)
                      .floats(intensities)
                      .finish());
}

void Server::cameraDescription(unsigned int camera, Frames& out) const
{
    const CameraState& state = cameras_[camera];
    static const std::vector<std::uint32_t> widths = {160, 320, 640, 800, 1280};
    static const std::vector<std::uint32_t> heights = {120, 240, 480, 600, 720};
    out.push_back(Writer(Type::CameraCapabilities).u32(camera).text("mjpg,yuyv,rgb").uints(widths).uints(heights)
                      .finish());
    out.push_back(Writer(Type::CameraSettings).u32(camera).u32(state.width).u32(state.height).text(state.format)
                      .finish());
    // A pinhole camera with a horizontal field of view of 60 degrees and no distortion.
    const double f = state.width / 2.0 / std::tan(30.0 * M_PI / 180.0);
    // The nine values are fx, cx, fy and cy, then five zero distortion terms.
    const std::vector<double> calibration = {f, state.width / 2.0, f, state.height / 2.0, 0, 0, 0, 0, 0};
    out.push_back(Writer(Type::CameraCalibration).u32(camera).doubles(calibration.data(), calibration.size())
                      .finish());
}

// Returns the recorded trace and clears it, setting debugMotor to -1 so that MotorDebugStart
// accepts a new recording. It changes robot_ without taking robotMutex_ itself.
std::vector<std::uint8_t> Server::motorDebugTrace()
{
    Robot& r = robot_;
    Writer frame(Type::MotorDebugTrace);
    frame.i32(r.debugMotor)
        .uints(r.debugTimes)
        .floats(r.debugSetPoints)
        .floats(r.debugSpeeds)
        .floats(r.debugCurrents)
        .floats(r.debugControls);
    r.debugMotor = -1;
    r.debugTimes.clear();
    r.debugSetPoints.clear();
    r.debugSpeeds.clear();
    r.debugCurrents.clear();
    r.debugControls.clear();
    return frame.finish();
}

// The Welcome frame uses only options_ and the port, so it is built before the lock is taken.
// Everything built from robot_ is built under the lock. The frames end with one full set of fast,
// slow and per-second readings, so a new client starts with the complete state.
Frames Server::welcome()
{
    Frames frames;
    frames.push_back(Writer(Type::Welcome)
                         .u32(protocol::version)
                         .text(options_.robotName)
                         .u32(options_.cameras)
                         .u32(options_.laserRangeFinders)
                         .u32(options_.chargers)
                         .u32(port_)  // program uploads are taken on the protocol's port too
                         .boolean(true)  // a simulated robot
                         .finish());
    std::lock_guard<std::mutex> lock(robotMutex_);
    frames.push_back(Writer(Type::DriveParameters).f64(robot_.rb).f64(robot_.rw).f64(robot_.gear).finish());
    for (unsigned int charger = 0; charger < robot_.chargers.size(); ++charger) {
        const Robot::Charger& c = robot_.chargers[charger];
        frames.push_back(Writer(Type::ChargerVersion).u32(charger).u32(c.major).u32(c.minor).u32(c.patch).finish());
    }
    orvek::vantro::api2::GrapplerReadings limits = robot_.arm;
    // Each welcome advances the arm sequence number stored in the robot.
    limits.sequenceNumber = ++robot_.armSequence;
    frames.push_back(Writer(Type::GrapplerLimits).readings(limits).finish());
    frames.push_back(Writer(Type::GrapplerTorque).boolean(robot_.armTorque).finish());
    fastReadings(frames);
    slowReadings(frames);
    secondReadings(frames);
    return frames;
}

} // namespace vantrosim
