// The robot device in whole programs: vanview4_interpreter runs fixture projects whose robot device connects to
// vantro_sim, started as a program on a free loopback port with a command log. The tests read the global values
// the interpreter prints (what the device read from the robot) and the commands the simulated robot received (what
// the device sent): set-points only for the actuators a unit used, only while connected, and zero set-points at the
// end. The drive, sensor, input/output, power, arm, trunk-arm, fleet and laser units work on the simulated robot's
// readings and commands. A simulator that dies in the middle of a run ends the run as a lost device. The
// wandering-robot, laser and path-following examples run to their ends in a small room.

#include "InterpreterFixture.h"
#include "../common/Text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace e2e;

const QString fixtures = QStringLiteral(FIXTURE_DIRECTORY);

/// One command of the simulator's log: its name and its arguments as compact JSON.
struct Command {
    std::string name;
    std::string arguments;
};

/// vantro_sim as a program on 127.0.0.1 and a port the system chose, logging its commands.
class SimulatedRobot {
public:
    explicit SimulatedRobot(QString commandLog) : commandLog_(std::move(commandLog)) {}

    /// The simulator's further options (a world file, a time factor), for the next `start`.
    QStringList options;
    ~SimulatedRobot() { stop(); }

    /// Starts the simulator and waits until it says where it serves; false (and a test failure) otherwise.
    bool start() {
        process_.start(QStringLiteral(VANTRO_SIM),
                       QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--command-log"),
                                   commandLog_} +
                           options);
        if (!process_.waitForStarted(timeoutMs)) {
            ADD_FAILURE() << "vantro_sim does not start";
            return false;
        }
        const QRegularExpression serving(QStringLiteral("serving 127\\.0\\.0\\.1:(\\d+)"));
        QString out;
        while (process_.waitForReadyRead(timeoutMs)) {
            out += QString::fromUtf8(process_.readAllStandardOutput());
            const auto match = serving.match(out);
            if (match.hasMatch()) {
                port_ = match.captured(1);
                return true;
            }
        }
        ADD_FAILURE() << "vantro_sim does not say its port: " << out.toStdString();
        return false;
    }

    /// Ends the simulator as SIGTERM does, which writes the rest of its log.
    void stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(timeoutMs)) {
            process_.kill();
            process_.waitForFinished(timeoutMs);
        }
    }

    /// Ends the simulator at once, as a crash would.
    void kill() {
        process_.kill();
        process_.waitForFinished(timeoutMs);
    }

    QString address() const { return QStringLiteral("127.0.0.1:") + port_; }

    /// The commands of the log, in order (after `stop`).
    std::vector<Command> commands() const {
        std::vector<Command> commands;
        QFile log(commandLog_);
        if (!log.open(QIODevice::ReadOnly))
            return commands;
        while (!log.atEnd()) {
            const QJsonObject line = QJsonDocument::fromJson(log.readLine()).object();
            commands.push_back({line.value(QStringLiteral("command")).toString().toStdString(),
                                QJsonDocument(line.value(QStringLiteral("args")).toObject())
                                    .toJson(QJsonDocument::Compact)
                                    .toStdString()});
        }
        return commands;
    }

private:
    QString commandLog_;
    QProcess process_;
    QString port_;
};

/// The arguments of the commands of that name, in order.
std::vector<std::string> argumentsOf(const std::vector<Command>& commands, const std::string& name) {
    std::vector<std::string> found;
    for (const Command& command : commands)
        if (command.name == name)
            found.push_back(command.arguments);
    return found;
}

/// The last value printed for a global variable; empty when it was never printed.
std::string last(const Result& result, const std::string& name) {
    std::string value;
    for (const auto& [printed, text] : printedValues(result.out))
        if (printed == name)
            value = text;
    return value;
}

class RobotProgramTest : public InterpreterProgramTest {
protected:
    void SetUp() override {
        InterpreterProgramTest::SetUp();
        const QString programDirectory = QFileInfo(program_).path();
        for (const char* plugin : {"dev_vantro_sim.so", "blk_vantro_sim.so", "blk_navigation_pathdriver_sim.so",
                                   "blk_navigation_pose_composer_sim.so"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(PLUGIN_DIRECTORY "/") + plugin, programDirectory + '/' + plugin));
        write(work() + "/vanview2.ini", "[General]\nconfigdir=" + (dataDirectory + "/config").toStdString() +
                                            "\nunitsdir=" + (dataDirectory + "/units").toStdString() +
                                            "\ndevicesdir=" + (dataDirectory + "/devices").toStdString() + "\n");
        robot_ = std::make_unique<SimulatedRobot>(path(QStringLiteral("commands.jsonl")));
    }

    /// The fixture project of that file name with the robot at `address`, printing the globals every 20 ms, and
    /// further arguments.
    QStringList project(const QString& file, const QString& address, const QStringList& more = {}) const {
        return QStringList{QStringLiteral("-f"), fixtures + "/projects/" + file, QStringLiteral("--set"),
                           "Vantro:ipAddress=" + address, QStringLiteral("--global-variable-output-interval"),
                           QStringLiteral("20")} +
               more;
    }

    /// The fixture project "drive.tbp2" with the robot at `address` and further arguments.
    QStringList drive(const QString& address, const QStringList& more = {}) const {
        return project(QStringLiteral("drive.tbp2"), address, more);
    }

    /// The simulated robot, logging into the test's scratch directory (known once SetUp has made it).
    std::unique_ptr<SimulatedRobot> robot_;
};

TEST_F(RobotProgramTest, TheRobotReportsItsReadingsAndDrivesWithTheSetPointsOfTheUnitsUntilTheProgramEnds) {
    ASSERT_TRUE(robot_->start());
    const Result result = run(drive(robot_->address()));
    robot_->stop();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Connecting to device \"Vantro\"... done.\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "Program terminated.\n")) << result.out;

    // The readings of every cycle: the connection, the odometry up to the limit, nothing ahead within the
    // sensor's 40 cm (its lowest voltage), no contact, and digital output 2 as the program switched it.
    EXPECT_EQ(last(result, "connected"), "true") << result.out;
    ASSERT_FALSE(last(result, "x").empty()) << result.out;
    EXPECT_GE(std::stof(last(result, "x")), 300.0f) << result.out;
    EXPECT_LT(std::stof(last(result, "x")), 500.0f) << result.out;
    ASSERT_FALSE(last(result, "ahead").empty()) << result.out;
    EXPECT_NEAR(std::stof(last(result, "ahead")), 0.2f + 0.0876f / 0.4f, 0.001f) << result.out;
    EXPECT_EQ(last(result, "bumper"), "false") << result.out;
    EXPECT_EQ(last(result, "lamp"), "true") << result.out;

    const std::vector<Command> commands = robot_->commands();
    ASSERT_FALSE(commands.empty());
    // The used actuators only: the drive, at the units' velocity, and digital output 2.
    const std::vector<std::string> drives = argumentsOf(commands, "OmniDrive::setVelocity");
    EXPECT_GE(drives.size(), 20u);
    for (const std::string& arguments : drives)
        EXPECT_EQ(arguments, "{\"omega\":0,\"vx\":0.2,\"vy\":0}");
    for (const std::string& arguments : argumentsOf(commands, "DigitalOutput::setValue"))
        EXPECT_EQ(arguments, "{\"output\":2,\"value\":true}");
    for (const char* unused : {"Relay::setValue", "DigitalOutputArray::setValues", "ElectricalGripper::open",
                               "ElectricalGripper::close", "Shutdown::shutdown", "Odometry::set",
                               "MotorDebug::startDebug", "EncoderInput::resetPosition", "Motor::resetPosition"})
        EXPECT_EQ(argumentsOf(commands, unused).size(), 0u) << unused;
    // The power output, not counted by any unit, gets its cleared set-point in every cycle.
    for (const std::string& arguments : argumentsOf(commands, "PowerOutput::setValue"))
        EXPECT_EQ(arguments, "{\"value\":0}");

    // At the end the drive stands: the run's stop and the disconnection send zero set-points after the last
    // velocity, and nothing else drives the motors.
    std::size_t lastDrive = 0;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i].name == "OmniDrive::setVelocity")
            lastDrive = i;
    std::vector<std::string> motorsAfterwards;
    for (std::size_t i = lastDrive + 1; i < commands.size(); ++i)
        if (commands[i].name.rfind("Motor", 0) == 0 || commands[i].name.rfind("OmniDrive", 0) == 0)
            motorsAfterwards.push_back(commands[i].name + " " + commands[i].arguments);
    EXPECT_EQ(motorsAfterwards, std::vector<std::string>(2, "MotorArray::setSpeedSetPoints {\"speeds\":[0,0,0]}"));
}

TEST_F(RobotProgramTest, WithTheDriveSwitchedOffInTheConfigurationTheRobotGetsZeroSetPointsOnly) {
    ASSERT_TRUE(robot_->start());
    const Result result =
        run(drive(robot_->address(), {QStringLiteral("--set"), QStringLiteral("Vantro:disableDriveSystem=true"),
                                     QStringLiteral("--set"), QStringLiteral("maxTicks=40")}));
    robot_->stop();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(last(result, "x"), "0") << "the robot did not move";
    EXPECT_EQ(last(result, "ticks"), "40");

    const std::vector<Command> commands = robot_->commands();
    EXPECT_EQ(argumentsOf(commands, "OmniDrive::setVelocity").size(), 0u);
    const std::vector<std::string> motors = argumentsOf(commands, "MotorArray::setSpeedSetPoints");
    // Nine passes of standstill set-points, then the stop of the run and that of the disconnection.
    EXPECT_EQ(motors, std::vector<std::string>(11, "{\"speeds\":[0,0,0]}"));
}

TEST_F(RobotProgramTest, TheInputOutputAndPowerUnitsDriveTheRobotsOutputsAndReadBackWhatItReports) {
    ASSERT_TRUE(robot_->start());
    const Result result = run(project(QStringLiteral("io.tbp2"), robot_->address()));
    robot_->stop();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // Digital output 1 on: its input (wired to it in the simulated robot) and its bit in the states' word.
    EXPECT_EQ(last(result, "din1"), "true") << result.out;
    EXPECT_EQ(last(result, "outputs"), "2") << result.out;
    EXPECT_EQ(last(result, "relay1"), "true") << result.out;
    // 50 percent of the simulated output's 1.2 A.
    ASSERT_FALSE(last(result, "current").empty()) << result.out;
    EXPECT_NEAR(std::stof(last(result, "current")), 0.6f, 1e-4f) << result.out;

    const std::vector<Command> commands = robot_->commands();
    const auto outputs = argumentsOf(commands, "DigitalOutput::setValue");
    EXPECT_GE(outputs.size(), 20u);
    for (const std::string& arguments : outputs)
        EXPECT_EQ(arguments, "{\"output\":1,\"value\":true}");
    const auto relays = argumentsOf(commands, "Relay::setValue");
    EXPECT_GE(relays.size(), 20u);
    for (const std::string& arguments : relays)
        EXPECT_EQ(arguments, "{\"relay\":1,\"value\":true}");
    const auto power = argumentsOf(commands, "PowerOutput::setValue");
    ASSERT_GE(power.size(), 20u);
    EXPECT_EQ(power.front(), "{\"value\":50}");
    for (const char* unused : {"DigitalOutputArray::setValues", "ElectricalGripper::open", "ElectricalGripper::close",
                               "OmniDrive::setVelocity"})
        EXPECT_EQ(argumentsOf(commands, unused).size(), 0u) << unused;
}

TEST_F(RobotProgramTest, TheArmUnitsMoveAnAxisAndTheTrunkArmUnitsFillABellowsAndReadBackWhatTheRobotReports) {
    robot_->options = QStringList{QStringLiteral("--world"), fixtures + "/arm.world"};
    ASSERT_TRUE(robot_->start());
    const Result result = run(project(QStringLiteral("arm.tbp2"), robot_->address()));
    robot_->stop();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Program terminated.\n")) << result.out;
    // Three axes, axis 0 at its target within its limit of 150 degrees, the bellows filled.
    EXPECT_EQ(last(result, "axes"), "3") << result.out;
    EXPECT_EQ(last(result, "limit"), "150") << result.out;
    ASSERT_FALSE(last(result, "position").empty()) << result.out;
    EXPECT_NEAR(std::stof(last(result, "position")), 30.0f, 0.5f) << result.out;
    ASSERT_FALSE(last(result, "bellows0").empty()) << result.out;
    EXPECT_GT(std::stof(last(result, "bellows0")), 0.9f) << result.out;

    // The arm gets axis 0's set-points in every pass; the trunk arm its pressures and compressors once, and at the
    // end of the run pressures 0 and the compressors off.
    const std::vector<Command> commands = robot_->commands();
    const auto axes = argumentsOf(commands, "Grappler::setAxes");
    ASSERT_GE(axes.size(), 10u);
    EXPECT_EQ(axes.front(), "{\"positions\":[30,0,0,0,0,0,0,0,0],\"speeds\":[60,0,0,0,0,0,0,0,0]}");
    for (const std::string& arguments : axes)
        EXPECT_EQ(arguments.rfind("{\"positions\":[30,0,0,0,0,0,0,0,0],", 0), 0u) << arguments;
    EXPECT_EQ(argumentsOf(commands, "CompactProboa::setPressures"),
              (std::vector<std::string>{"{\"pressures\":[1,0,0,0,0,0,0,0]}", "{\"pressures\":[0,0,0,0,0,0,0,0]}"}));
    EXPECT_EQ(argumentsOf(commands, "CompactProboa::setCompressorsEnabled"),
              (std::vector<std::string>{"{\"value\":true}", "{\"value\":false}"}));
}

TEST_F(RobotProgramTest, AFleetJobIsPushedForItsRobotAndAbortedWhenItsStepIsLeftBeforeItFinished) {
    ASSERT_TRUE(robot_->start());
    const Result result = run(project(QStringLiteral("fleet.tbp2"), robot_->address()));
    robot_->stop();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Program terminated.\n")) << result.out;
    // The step was left once the fleet reported robot 2 busy; the abort made it idle again.
    EXPECT_EQ(last(result, "idle"), "true") << result.out;
    EXPECT_EQ(last(result, "busy"), "false") << result.out;
    const std::string job = last(result, "jobid");
    ASSERT_FALSE(job.empty()) << result.out;
    EXPECT_LE(std::stoul(job), 65535ul);

    // The manager got the drive job under the reported id and then the end of the robot's task, nothing else.
    EXPECT_EQ(argumentsOf(robot_->commands(), "Factory4::sendMessage"),
              (std::vector<std::string>{"{\"message\":\"PushJob GotoPosition " + job + " 1 2 5\"}",
                                        "{\"message\":\"EndTask 2\"}"}));
}

TEST_F(RobotProgramTest, ASimulatorThatDiesDuringTheRunEndsItAsALostDevice) {
    ASSERT_TRUE(robot_->start());
    QProcess interpreter;
    start(interpreter,
          drive(robot_->address(), {QStringLiteral("--set"), QStringLiteral("limit=1000"), QStringLiteral("--set"),
                                   QStringLiteral("maxTicks=100000")}),
          work(), program_);
    std::string out;
    while (!contains(out, "## x;;") && interpreter.waitForReadyRead(timeoutMs))
        out += interpreter.readAllStandardOutput().toStdString();
    ASSERT_TRUE(contains(out, "## x;;")) << out;
    robot_->kill();
    Result result = finish(interpreter);
    result.out = out + result.out;
    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "A device has been disconnected. Program will be terminated.\n")) << result.out;
    EXPECT_FALSE(contains(result.out, "Program terminated.\n")) << result.out;
}

TEST_F(RobotProgramTest, ARobotThatCannotBeReachedFailsTheConnectionAndNothingRuns) {
    ASSERT_TRUE(robot_->start());
    const QString gone = robot_->address();
    robot_->stop();
    for (const QString& address : {gone, QStringLiteral(" "), QStringLiteral("127.0.0.1:0")}) {
        SCOPED_TRACE(address.toStdString());
        const Result result = run(drive(address));
        EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
        EXPECT_TRUE(contains(result.out, "Connecting to device \"Vantro\"... failed.\n\n"
                                         "Error: could not connect to all devices! Program will not run.\n"))
            << result.out;
        EXPECT_TRUE(printedValues(result.out).empty()) << result.out;
    }
}

// ---- the example ----

/// The robot examples run against the simulated robot in a small room (so that the walls are near) whose time runs
/// twice as fast as the clock, printing the global variables every 50 ms.
class RobotExampleTest : public RobotProgramTest {
protected:
    Result runExample(const QString& name, const QString& project) {
        robot_->options = QStringList{QStringLiteral("--world"), fixtures + "/small.world",
                                      QStringLiteral("--time-factor"), QStringLiteral("2")};
        if (!robot_->start())
            return Result{};
        const Result result = run({QStringLiteral("-f"), QStringLiteral(EXAMPLES_DIRECTORY "/") + name + '/' + project,
                                   QStringLiteral("--set"), "Vantro:ipAddress=" + robot_->address(),
                                   QStringLiteral("--global-variable-output-interval"), QStringLiteral("50")});
        robot_->stop();
        return result;
    }
};

TEST_F(RobotExampleTest, TheWanderingRobotDrivesToAnObstacleTurnsAndDrivesOnUntilItHasTurnedThreeTimes) {
    const Result result = runExample(QStringLiteral("robot_wander"), QStringLiteral("wander.tbp2"));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Connecting to device \"Vantro\"... done.\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "Program terminated.\n")) << result.out;
    EXPECT_EQ(last(result, "turns"), "3") << result.out;

    // The pose: the robot left its start and has turned left three times, each by at least a few degrees.
    std::vector<float> xs, phis;
    for (const auto& [name, value] : printedValues(result.out)) {
        if (name == "x")
            xs.push_back(std::stof(value));
        else if (name == "phi")
            phis.push_back(std::stof(value));
    }
    ASSERT_FALSE(xs.empty()) << result.out;
    ASSERT_FALSE(phis.empty()) << result.out;
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()), 500.0f) << result.out;
    EXPECT_NE(phis.back(), 0.0f) << result.out;

    // The robot drove ahead at 0.15 m/s, turned at 90 degrees per second and was stopped at the end.
    const std::vector<Command> commands = robot_->commands();
    std::vector<std::string> velocities = argumentsOf(commands, "OmniDrive::setVelocity");
    velocities.erase(std::unique(velocities.begin(), velocities.end()), velocities.end());
    ASSERT_GE(velocities.size(), 6u);
    EXPECT_EQ(velocities[0], "{\"omega\":0,\"vx\":0.3,\"vy\":0}");
    EXPECT_EQ(velocities[1], "{\"omega\":1.566,\"vx\":0,\"vy\":0}");
    EXPECT_EQ(velocities.back(), "{\"omega\":0,\"vx\":0,\"vy\":0}");
    EXPECT_EQ(argumentsOf(commands, "MotorArray::setSpeedSetPoints").back(), "{\"speeds\":[0,0,0]}");
}

TEST_F(RobotExampleTest, TheLaserRobotDrivesUntilItsScannerSeesTheWallHalfAMetreAheadAndStops) {
    // The laser scanner at the robot's front starts 1.2 m before the wall ahead.
    const Result result = runExample(QStringLiteral("robot_laser"), QStringLiteral("laser.tbp2"));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Program terminated.\n")) << result.out;

    // The ranges ahead shrank from about 1.2 m to just below half a metre, while the robot drove about 0.7 m.
    std::vector<float> aheads;
    for (const auto& [name, value] : printedValues(result.out))
        if (name == "ahead" && std::stof(value) > 0)
            aheads.push_back(std::stof(value));
    ASSERT_GE(aheads.size(), 3u) << result.out;
    EXPECT_GT(aheads.front(), 1.0f) << result.out;
    EXPECT_LT(aheads.back(), 0.5f) << result.out;
    EXPECT_GT(aheads.back(), 0.4f) << result.out;
    ASSERT_FALSE(last(result, "x").empty()) << result.out;
    EXPECT_NEAR(std::stof(last(result, "x")), 700.0f, 100.0f) << result.out;

    // The scanner was switched on for the run; the robot drove at 0.2 m/s and was stopped at the end.
    const std::vector<Command> commands = robot_->commands();
    const auto scanners = argumentsOf(commands, "LaserRangeFinder::setLaserRangeFinderNumber");
    ASSERT_FALSE(scanners.empty());
    EXPECT_EQ(scanners.front(), "{\"on\":true,\"scanner\":0}");
    std::vector<std::string> velocities = argumentsOf(commands, "OmniDrive::setVelocity");
    velocities.erase(std::unique(velocities.begin(), velocities.end()), velocities.end());
    ASSERT_GE(velocities.size(), 2u);
    EXPECT_EQ(velocities.front(), "{\"omega\":0,\"vx\":0.2,\"vy\":0}");
    EXPECT_EQ(velocities.back(), "{\"omega\":0,\"vx\":0,\"vy\":0}");
}

TEST_F(RobotExampleTest, ThePathRobotFollowsItsWayPointsWithThePathDriverAndStopsAtTheLast) {
    // The way points in the robot's counted coordinates (mm), as the example's driver has them.
    const float wayPoints[][2] = {{800, 0}, {800, 500}, {0, 500}};
    const Result result = runExample(QStringLiteral("robot_path"), QStringLiteral("path.tbp2"));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Connecting to device \"Vantro\"... done.\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "Program terminated.\n")) << result.out;
    EXPECT_EQ(last(result, "reached"), "true") << result.out;

    // The counted positions in the order printed: the robot passed near each way point in turn (the driver takes
    // the next one within a few centimetres, and the pose is printed every 50 ms) and stands at the last one, within
    // the driver's switch distance of 10 mm there plus what the last cycles moved.
    std::vector<std::pair<float, float>> positions;
    float x = 0, y = 0;
    for (const auto& [name, value] : printedValues(result.out)) {
        if (name != "x" && name != "y")
            continue;
        (name == "x" ? x : y) = std::stof(value);
        positions.emplace_back(x, y);
    }
    ASSERT_FALSE(positions.empty()) << result.out;
    std::size_t passed = 0;
    for (const auto& wayPoint : wayPoints) {
        SCOPED_TRACE(std::to_string(wayPoint[0]) + " " + std::to_string(wayPoint[1]));
        float nearest = 1e9f;
        std::size_t at = passed;
        for (std::size_t i = passed; i < positions.size(); ++i) {
            const float distance = std::hypot(positions[i].first - wayPoint[0], positions[i].second - wayPoint[1]);
            if (distance < nearest) {
                nearest = distance;
                at = i;
            }
        }
        EXPECT_LT(nearest, 80.0f) << result.out;
        passed = at;
    }
    const auto& [endX, endY] = positions.back();
    EXPECT_LT(std::hypot(endX - wayPoints[2][0], endY - wayPoints[2][1]), 25.0f) << endX << " " << endY;

    // The driver alone steered: ahead at no more than its 300 mm/s, never sideways, turning left fast at the
    // corners; the robot was stopped at the end.
    const std::vector<Command> commands = robot_->commands();
    std::vector<std::string> velocities = argumentsOf(commands, "OmniDrive::setVelocity");
    velocities.erase(std::unique(velocities.begin(), velocities.end()), velocities.end());
    ASSERT_GE(velocities.size(), 20u);
    EXPECT_EQ(velocities.back(), "{\"omega\":0,\"vx\":0,\"vy\":0}");
    bool turnedLeft = false;
    for (const std::string& arguments : velocities) {
        const QJsonObject velocity = QJsonDocument::fromJson(QByteArray::fromStdString(arguments)).object();
        EXPECT_EQ(velocity.value(QStringLiteral("vy")).toDouble(), 0.0) << arguments;
        EXPECT_GE(velocity.value(QStringLiteral("vx")).toDouble(), 0.0) << arguments;
        EXPECT_LE(velocity.value(QStringLiteral("vx")).toDouble(), 0.3 + 1e-6) << arguments;
        turnedLeft = turnedLeft || velocity.value(QStringLiteral("omega")).toDouble() > 1.0;
    }
    EXPECT_TRUE(turnedLeft);
    EXPECT_EQ(argumentsOf(commands, "MotorArray::setSpeedSetPoints").back(), "{\"speeds\":[0,0,0]}");
}

} // namespace
