// The commands the simulated robot understands: each changes the robot's state, is recorded with its arguments and
// may be answered at once with the readings it changed.

#include "Json.h"
#include "Server.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vantrosim {

using protocol::Type;
using protocol::Writer;

namespace {

// A finite value within [-limit, limit]; anything else counts as 0.
float sane(float value, float limit)
{
    // Non-finite values become 0 rather than a limit, so NaN or ±inf never reach the robot; for
    // example sane(5000, 3000) gives 3000 and sane(-inf, 10) gives 0. The limit must not be
    // negative, because std::clamp needs -limit <= limit.
    return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0f;
}

} // namespace

// Ping is answered at once, without the robot's lock and without being recorded, and Hello is
// dropped. Every other frame is applied under robotMutex_, then recorded with its arguments, and
// its replies are queued after the lock is released.
void Server::handleCommand(const protocol::Frame& frame, Session& session)
{
    if (frame.type == Type::Ping) {
        session.enqueue(Writer(Type::Pong, 0).finish());
        return;
    }
    if (frame.type == Type::Hello) {
        return; // greeted already
    }
    Frames replies;
    bool shutdown = false;
    std::string arguments;
    {
        // The lock covers only applyCommand, so recording and queueing replies never hold up the
        // simulation.
        std::lock_guard<std::mutex> lock(robotMutex_);
        arguments = applyCommand(frame, replies, shutdown);
    }
    const char* name = protocol::typeName(frame.type);
    // A type that typeName cannot name is recorded with its number, for example "Unknown(250)", so
    // unknown commands stay distinguishable in the record.
    record(std::string(name) == "Unknown" ? "Unknown(" + std::to_string(static_cast<int>(frame.type)) + ")" : name,
           arguments);
    for (auto& reply : replies) {
        session.enqueue(std::move(reply));
    }
    if (shutdown) {
        session.enqueue(Writer(Type::RobotLog).i32(2).text("The robot shuts down").finish());
        // The robot is free for the next client before this one can see its link end.
        clientGone(session);
        session.close(true);
    }
}

// Callers must hold robotMutex_. Each case reads its arguments in payload order and adds them to
// args even when they are rejected. Replies go into `replies`, and only ShutdownRequest sets
// `shutdown`. The result is the JSON text of args, with "malformed" added when the reader failed.
std::string Server::applyCommand(const protocol::Frame& frame, Frames& replies, bool& shutdown)
{
    protocol::Reader in(frame.payload);
    json::Object args;
    Robot& r = robot_;
    const auto maxSpeed = static_cast<float>(r.maxSpeed);
    switch (frame.type) {
    case Type::MotorSetSpeedSetPoints: {
        const std::vector<float> speeds = in.floats();
        args.add("speeds", speeds);
        // Extra speeds beyond the motor count are ignored, and motors without a speed keep their
        // set point. Checking in.ok() here means a malformed payload changes no motor.
        for (std::size_t i = 0; i < speeds.size() && i < r.motors.size() && in.ok(); ++i) {
            r.motors[i].setPoint = sane(speeds[i], maxSpeed);
        }
        break;
    }
    case Type::MotorResetPosition: {
        const unsigned int motor = in.u32();
        const int position = in.i32();
        args.add("motor", motor).add("position", position);
        // An out-of-range motor index is ignored, but it is still recorded.
        if (in.ok() && motor < r.motors.size()) {
            r.motors[motor].position = position;
        }
        break;
    }
    case Type::MotorDebugStart: {
        const int motor = in.i32();
        args.add("motor", motor);
        // A recording under way is finished first.
        if (in.ok() && r.debugMotor < 0 && motor >= 0 && motor < static_cast<int>(r.motors.size())) {
            // debugMotor below 0 means no recording is under way; motorDebugTrace sets it back to
            // -1.
            r.debugMotor = motor;
        }
        break;
    }
    case Type::OmniDriveSetVelocity: {
        const float vx = in.f32();
        const float vy = in.f32();
        const float omega = in.f32();
        args.add("vx", vx).add("vy", vy).add("omega", omega);
        if (in.ok()) {
            // Velocities are limited to ±10 and the rotation to ±100. Each motor's set point is
            // then clamped to maxSpeed again, whatever setVelocity left in it.
            r.setVelocity(sane(vx, 10), sane(vy, 10), sane(omega, 100));
            for (auto& motor : r.motors) {
                motor.setPoint = sane(motor.setPoint, maxSpeed);
            }
        }
        break;
    }
    case Type::DigitalOutputSetValue: {
        const unsigned int output = in.u32();
        const bool value = in.boolean();
        args.add("output", output).add("value", value);
        if (in.ok() && output < r.digitalOutputs.size()) {
            r.digitalOutputs[output] = value ? 1 : 0;
        }
        // The output and input states are sent even when the index was invalid or the payload
        // malformed, so the client always sees the current state.
        digitalReadings(replies);
        break;
    }
    case Type::DigitalOutputSetValues: {
        const std::vector<std::int32_t> values = in.ints();
        args.add("values", values);
        for (std::size_t i = 0; i < values.size() && i < r.digitalOutputs.size() && in.ok(); ++i) {
            r.digitalOutputs[i] = values[i] != 0 ? 1 : 0;
        }
        digitalReadings(replies);
        break;
    }
    case Type::RelaySetValue: {
        const unsigned int relay = in.u32();
        const bool value = in.boolean();
        args.add("relay", relay).add("value", value);
        if (in.ok() && relay < r.relays.size()) {
            r.relays[relay] = value ? 1 : 0;
        }
        replies.push_back(Writer(Type::RelayValues).ints(std::vector<std::int32_t>(r.relays.begin(), r.relays.end()))
                              .finish());
        break;
    }
    case Type::PowerOutputSetValue: {
        const float value = in.f32();
        args.add("value", value);
        if (in.ok()) {
            r.powerOutput = sane(value, 100);
        }
        // The current is proportional to the magnitude of the output; for example, -50 with a
        // powerOutputLoad of 2 gives 1.
        replies.push_back(Writer(Type::PowerOutputCurrent)
                              .f32(static_cast<float>(std::fabs(r.powerOutput) / 100.0 * r.powerOutputLoad))
                              .finish());
        break;
    }
    case Type::GripperOpen:
    case Type::GripperClose: {
        // Targets are 1 for open and 2 for close, and state 3 marks the gripper as moving for
        // gripperMoveTime. Repeating the current target changes nothing and sends no reply. No
        // arguments are read, so nothing is recorded for these commands.
        const int target = frame.type == Type::GripperOpen ? 1 : 2;
        if (r.gripperTarget != target) {
            r.gripperTarget = target;
            r.gripperState = 3;
            r.gripperMoveLeft = r.gripperMoveTime;
            replies.push_back(Writer(Type::GripperState).i32(r.gripperState).finish());
        }
        break;
    }
    case Type::EncoderResetPosition: {
        const int position = in.i32();
        args.add("position", position);
        if (in.ok()) {
            r.encoderPosition = position;
        }
        break;
    }
    case Type::OdometrySet: {
        const double x = in.f64();
        const double y = in.f64();
        const double phi = in.f64();
        const unsigned int sequence = in.u32();
        args.add("x", x).add("y", y).add("phi", phi).add("sequence", sequence);
        // A non-finite coordinate rejects the whole command, sequence included, and only an
        // accepted pose is echoed back.
        if (in.ok() && std::isfinite(x) && std::isfinite(y) && std::isfinite(phi)) {
            r.odometry = Pose{x, y, phi};
            r.odometrySequence = sequence;
            replies.push_back(Writer(Type::OdometryData).f64(x).f64(y).f64(phi).u32(sequence).finish());
        }
        break;
    }
    case Type::NorthStarSetRoomId: {
        const unsigned int room = in.u32();
        args.add("roomId", room);
        if (in.ok()) {
            r.northStarRoom = room;
        }
        break;
    }
    case Type::NorthStarSetCeilingCal: {
        const float ceiling = in.f32();
        args.add("ceilingCal", ceiling);
        // Only positive finite values are kept, because ceilingCal scales the NorthStar positions
        // in slowReadings.
        if (in.ok() && std::isfinite(ceiling) && ceiling > 0) {
            r.ceilingCal = ceiling;
        }
        break;
    }
    case Type::GrapplerSetAxes: {
        const std::vector<float> positions = in.floats();
        const std::vector<float> speeds = in.floats();
        args.add("positions", positions).add("speeds", speeds);
        // Axes are limited to numServosFound and to at most 16. Missing entries leave an axis as
        // it was, positions are clamped to ±360, and speeds are made non-negative. in.ok() is
        // tested after both lists have been read.
        for (std::size_t axis = 0; in.ok() && axis < r.arm.numServosFound && axis < 16; ++axis) {
            if (axis < positions.size()) {
                r.armTargets[axis] = sane(positions[axis], 360);
            }
            if (axis < speeds.size()) {
                r.armSpeeds[axis] = std::fabs(sane(speeds[axis], 1000));
            }
        }
        break;
    }
    case Type::GrapplerSetPowerEnabled: {
        const unsigned int axis = in.u32();
        const bool enabled = in.boolean();
        args.add("axis", axis).add("enabled", enabled);
        if (in.ok() && axis < 16) {
            r.armPower[axis] = enabled;
        }
        break;
    }
    case Type::GrapplerToggleTorque:
        // There are no arguments; the reply carries the new torque state.
        r.armTorque = !r.armTorque;
        replies.push_back(Writer(Type::GrapplerTorque).boolean(r.armTorque).finish());
        break;
    case Type::ProboaSetPressures: {
        const std::vector<float> pressures = in.floats();
        args.add("pressures", pressures);
        for (std::size_t i = 0; i < pressures.size() && i < r.bellowsSetPoints.size() && in.ok(); ++i) {
            // Pressures end up within [0, 3]; negative ones become 0.
            r.bellowsSetPoints[i] = std::max(0.0f, sane(pressures[i], 3));
        }
        break;
    }
    case Type::ProboaSetCompressors:
    case Type::ProboaSetWaterDrainValve:
    case Type::ProboaSetGripperValve1:
    case Type::ProboaSetGripperValve2: {
        const bool on = in.boolean();
        args.add("value", on);
        if (in.ok()) {
            // These four boolean commands share one case, and the frame type picks which flag is
            // written.
            bool& target = frame.type == Type::ProboaSetCompressors       ? r.compressors
                : frame.type == Type::ProboaSetWaterDrainValve ? r.waterDrainValve
                : frame.type == Type::ProboaSetGripperValve1   ? r.gripperValve1
                                                               : r.gripperValve2;
            target = on;
        }
        break;
    }
    case Type::ShutdownRequest:
        // Only a flag is set here; handleCommand acts on it after the robot's lock is released.
        shutdown = true;
        break;
    case Type::Factory4Send: {
        const std::string message = in.text();
        args.add("message", message);
        if (in.ok()) {
            // Each line of the message is run as one fleet command. Only the first refusal's
            // reason is kept, but every refusal is counted; three refusals give "<first reason> (3
            // commands refused)" as a level 1 log.
            std::istringstream lines(message);
            std::string line;
            std::string refusal;  // why the first command refused was
            unsigned int refused = 0;
            while (std::getline(lines, line)) {
                const std::string why = runFleetCommand(line);
                if (!why.empty() && refused++ == 0) {
                    refusal = why;
                }
            }
            if (refused > 0) {
                replies.push_back(
                    Writer(Type::RobotLog)
                        .i32(1)
                        .text(refused == 1 ? refusal : refusal + " (" + std::to_string(refused) + " commands refused)")
                        .finish());
            }
            // Fleet and job lists are sent after every readable message, whether or not a command
            // was refused.
            fleetMessages(replies);
        }
        break;
    }
    case Type::CameraEnable: {
        const unsigned int camera = in.u32();
        const bool on = in.boolean();
        args.add("camera", camera).add("on", on);
        if (!in.ok()) {
            break;
        }
        // An unknown camera is reported in a log instead of being silently ignored. Enabling a
        // camera sends its description; disabling sends nothing.
        if (camera >= cameras_.size()) {
            replies.push_back(Writer(Type::RobotLog).i32(1).text("The robot has no camera " + std::to_string(camera))
                                  .finish());
        } else {
            cameras_[camera].enabled = on;
            if (on) {
                cameraDescription(camera, replies);
            }
        }
        break;
    }
    case Type::CameraSetFormat: {
        const unsigned int camera = in.u32();
        const unsigned int width = in.u32();
        const unsigned int height = in.u32();
        const std::string format = in.text();
        args.add("camera", camera).add("width", width).add("height", height).add("format", format);
        if (!in.ok() || camera >= cameras_.size()) {
            break;
        }
        CameraState& state = cameras_[camera];
        // For example, a width of 4000 becomes 1920 and a height of 0 becomes 12. The description
        // is sent even when the format was not taken.
        state.width = std::clamp(width, 16u, 1920u);
        state.height = std::clamp(height, 12u, 1080u);
        if (format == "mjpg" || format == "yuyv" || format == "rgb") {
            state.format = format; // other formats are not offered; the camera keeps its own
        }
        cameraDescription(camera, replies);
        break;
    }
    case Type::LaserEnable: {
        const unsigned int scanner = in.u32();
        const bool on = in.boolean();
        args.add("scanner", scanner).add("on", on);
        if (!in.ok()) {
            break;
        }
        if (scanner >= scanners_.size()) {
            replies.push_back(Writer(Type::RobotLog).i32(1)
                                  .text("The robot has no laser range finder " + std::to_string(scanner))
                                  .finish());
        } else {
            // scanners_ holds one on/off flag per laser range finder.
            scanners_[scanner] = on;
        }
        break;
    }
    case Type::ChargerClearError: {
        const unsigned int charger = in.u32();
        args.add("charger", charger);
        // The status is sent only for an existing charger, after its error has been cleared.
        if (in.ok() && charger < r.chargers.size()) {
            r.chargers[charger].error.clear();
            chargerStatus(charger, replies);
        }
        break;
    }
    default:
        // Unhandled types are recorded with their payload size only.
        args.add("bytes", static_cast<unsigned int>(frame.payload.size()));
        break;
    }
    // The flag follows whatever arguments were read, so a record shows the partly read values
    // together with "malformed".
    if (!in.ok()) {
        args.add("malformed", true);
    }
    return args.str();
}

// Returns a reason only when PushJob is refused. Blank lines, unknown verbs and a PushJob missing
// fields are ignored without a reason.
std::string Server::runFleetCommand(const std::string& line)
{
    std::istringstream words(line);
    std::string verb;
    if (!(words >> verb)) {
        return {};
    }
    Robot& r = robot_;
    // Finds the first fleet member with that id, or nullptr when there is none.
    auto member = [&r](int id) -> Robot::FleetRobot* {
        for (auto& robot : r.fleet) {
            if (robot.id == id) {
                return &robot;
            }
        }
        return nullptr;
    };
    // Only running jobs change state; jobs that are done, ended or aborted keep theirs.
    auto endJobsOf = [&r](int robot, const char* state) {
        for (auto& job : r.jobs) {
            if (job.robot == robot && job.state == "running") {
                job.state = state;
            }
        }
    };
    if (verb == "PushJob") {
        // PushJob <kind> <job id> <priority> <robot id> <arguments...>
        std::string kind;
        unsigned int job = 0;
        int priority = 0;
        int robot = 0;
        if (!(words >> kind >> job >> priority >> robot)) {
            return {};
        }
        // The limit counts the whole line, verb included, and is checked before the job count. The
        // whole line is stored as the job's command.
        if (line.size() > Robot::maxJobCommandBytes) {
            return "PushJob refused: a job's command may be at most " + std::to_string(Robot::maxJobCommandBytes)
                + " bytes long";
        }
        if (r.jobs.size() >= Robot::maxJobs) {
            return "PushJob refused: the robot keeps at most " + std::to_string(Robot::maxJobs) + " jobs";
        }
        r.jobs.push_back(Robot::Job{job, robot, line, "running"});
        // A job for a robot outside the fleet is still stored; only the fleet state stays
        // unchanged.
        if (auto* m = member(robot)) {
            m->state = "busy";
        }
    } else if (verb == "EndJob") {
        unsigned int id = 0;
        // When no id can be read, it stays 0 and jobs with id 0 are ended. Job ids are not checked
        // for duplicates, so every running job with this id becomes done.
        words >> id;
        for (auto& job : r.jobs) {
            if (job.id == id && job.state == "running") {
                job.state = "done";
                if (auto* m = member(job.robot)) {
                    m->state = "idle";
                }
            }
        }
    } else if (verb == "EndTask" || verb == "ClearError" || verb == "AbortJobAndClearError") {
        int robot = 0;
        words >> robot;
        // EndTask marks running jobs "ended", AbortJobAndClearError marks them "aborted", and
        // ClearError only sets the robot idle.
        if (verb != "ClearError") {
            endJobsOf(robot, verb == "EndTask" ? "ended" : "aborted");
        }
        if (auto* m = member(robot)) {
            m->state = "idle";
        }
    }
    return {};
}

} // namespace vantrosim
