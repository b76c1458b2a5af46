// The robot device's sub-devices one by one, each built on a device delegate of its own as the robot device builds
// it: the readings of the simulated robot (in this process, on a free loopback port) arrive under the sub-device's
// keys with the types the robot units expect, and the outputs that its write pass reads reach the robot as commands.
// Callbacks that the simulator cannot be made to send (counts, states, unusual parameters) are called directly.

#include "RobotFixture.h"

#include <DriveAndPower.h>
#include <Motors.h>
#include <SimpleSensors.h>

#include <orvek/core/Vector.h>

#include <cmath>
#include <limits>
#include <map>
#include <typeinfo>

namespace {

using namespace vantrotest;
using orvek::core::Vector;
namespace api2 = orvek::vantro::api2;

/// The sub-devices of this file on one connection to the simulated robot.
class SubDeviceTest : public LinkedRobotTest {
protected:
    void SetUp() override {
        LinkedRobotTest::SetUp();
        bind({&analog, &digital, &outputStates, &distances, &bumper, &gripper, &encoder, &gyroscope, &gyroscopeExt,
              &northStar, &odometry, &drive, &powerOutput, &relays, &motorDebug});
        motors.setComId(com.id());
    }

    // All sub-devices share `delegate_`, so every reading they write lands in `values_`, where the
    // tests read it by key. They are bound in SetUp only after the base class has connected and
    // cleared the simulator's command list, so their own commands are the only ones the simulator
    // has recorded when a test begins.
    vantro::MyAnalogInput analog{delegate_};
    vantro::MyDigitalInput digital{delegate_};
    vantro::MyDigitalOutputArray outputStates{delegate_};
    vantro::MyDistanceSensorArray distances{delegate_};
    vantro::MyBumper bumper{delegate_};
    vantro::MyElectricalGripper gripper{delegate_};
    vantro::MyEncoderInput encoder{delegate_};
    vantro::MyGyroscope gyroscope{delegate_};
    vantro::MyGyroscopeExt gyroscopeExt{delegate_};
    vantro::MyNorthStar northStar{delegate_};
    vantro::MyOdometry odometry{delegate_};
    vantro::MyOmniDrive drive{delegate_};
    vantro::MyPowerOutput powerOutput{delegate_};
    vantro::MyRelayArray relays{delegate_};
    vantro::MyMotor motors{delegate_};
    vantro::MyMotorDebug motorDebug{delegate_};
};

// Checks only the Variant's stored type, so a test can assert the type a robot unit expects even
// when the reading's value is not fixed by the simulator.
template <class T>
bool holds(const Variant& value) {
    return value.is<T>();
}

TEST_F(SubDeviceTest, TheRobotsReadingsArriveUnderTheirKeysWithTheirTypes) {
    simulator_->modifyRobot([](vantrosim::Robot& robot) {
        robot.analogInputs = {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4};
        // Keeps the digital inputs apart from the outputs set below. With din0 = 1 but doutstatus0
        // = false, the assertions can tell which array arrived under which key.
        robot.digitalInputsFollowOutputs = false;
        robot.digitalInputs = {1, 0, 1, 0, 0, 0, 0, 1};
        robot.digitalOutputs = {0, 1, 0, 0, 0, 0, 0, 0};
        robot.relays = {1, 0};
        robot.encoderVelocity = 120;
        // Target and state are both 2; the gripper event test shows that state 2 is the one that
        // reads as closed.
        robot.gripperTarget = robot.gripperState = 2;
        robot.northStarRoom = 1; // the default room's id: the sensor sees its spots
    });
    // Readings sent before the change may still wait in the queues: pump until the changed ones have come.
    ASSERT_TRUE(api2test::pumpUntil(com, [this] {
        // Each condition comes from a different sub-device, so all of them hold only once every
        // changed array has come through. A single condition could pass while another array still
        // carried pre-change values.
        return values_.input("ain7") == Variant(4.0f) && values_.input("din0") == Variant(1) &&
               values_.input("doutstatus1") == Variant(true) && values_.input("relaystatus0") == Variant(true) &&
               values_.input("gripper_isClosed") == Variant(true) &&
               values_.input("encoderinput_velocity") == Variant(120) && values_.input("nstar_roomId") == Variant(1u);
    }));
    // These readings are not set above; the test only waits until each has been written at least
    // once, so the type checks below have something to look at.
    for (const char* key : {"input distance8", "input bumper", "input gyro_rate", "input gyro_ext_rate",
                            "input odometry_phi", "input poweroutput_current", "input motor2_current"})
        ASSERT_TRUE(pumpUntilWritten(key)) << key;

    for (int i = 0; i < 8; ++i) {
        // The key index and the array index agree: ain7 is 0.5 × (7 + 1) = 4.0, the last value
        // given to analogInputs.
        EXPECT_EQ(values_.input("ain" + std::to_string(i)), Variant(0.5f * static_cast<float>(i + 1))) << i;
        EXPECT_TRUE(holds<int>(values_.input("din" + std::to_string(i)))) << i;
        EXPECT_TRUE(holds<bool>(values_.input("doutstatus" + std::to_string(i)))) << i;
    }
    EXPECT_EQ(values_.input("din0"), Variant(1));
    EXPECT_EQ(values_.input("din1"), Variant(0));
    EXPECT_EQ(values_.input("doutstatus1"), Variant(true));
    EXPECT_EQ(values_.input("doutstatus0"), Variant(false));
    // The direct event test below shows that a nine-entry array does write doutstatus8. Its
    // absence here therefore comes from the robot sending only eight outputs.
    EXPECT_EQ(values_.count("input doutstatus8"), 0u) << "the robot has eight outputs";
    EXPECT_EQ(values_.input("relaystatus0"), Variant(true));
    EXPECT_EQ(values_.input("relaystatus1"), Variant(false));
    EXPECT_EQ(values_.count("input ain8") + values_.count("input din8") + values_.count("input relaystatus2"), 0u);

    // Distances are the sensors' voltages: 0.2 V + 0.0876 V m / d, from 0.419 V at 40 cm and beyond.
    for (int i = 0; i < 9; ++i) {
        const Variant distance = values_.input("distance" + std::to_string(i));
        ASSERT_TRUE(holds<float>(distance)) << i;
        // The bounds follow from the formula above. At 0.4 m it gives 0.2 + 0.0876 / 0.4 = 0.419,
        // so 0.41 is the floor. At 0.04 m it gives 0.2 + 0.0876 / 0.04 = 2.39, which is still
        // under 2.4.
        EXPECT_GE(distance.toFloat(), 0.41f) << i;
        EXPECT_LE(distance.toFloat(), 2.4f) << i;
    }

    EXPECT_TRUE(holds<bool>(values_.input("bumper")));
    EXPECT_EQ(values_.input("gripper_isClosed"), Variant(true));
    EXPECT_EQ(values_.input("gripper_isOpened"), Variant(false));
    EXPECT_EQ(values_.input("encoderinput_velocity"), Variant(120));
    EXPECT_TRUE(holds<int>(values_.input("encoderinput_position")));
    for (const char* key : {"gyro_angle", "gyro_rate", "gyro_ext_angle", "gyro_ext_rate", "nstar_posX", "nstar_posY",
                            "nstar_posTheta", "poweroutput_current"})
        EXPECT_TRUE(holds<float>(values_.input(key))) << key;
    for (const char* key : {"nstar_sequenceNo", "nstar_roomId", "nstar_numSpotsVisible", "nstar_magSpot0",
                            "nstar_magSpot1"})
        EXPECT_TRUE(holds<unsigned int>(values_.input(key))) << key;
    EXPECT_EQ(values_.input("nstar_roomId"), Variant(1u));
    // Two spots are visible in room 1, matching the two spots of the next test.
    EXPECT_EQ(values_.input("nstar_numSpotsVisible"), Variant(2u));
    for (const char* key : {"odometry_x", "odometry_y", "odometry_phi"})
        EXPECT_TRUE(holds<double>(values_.input(key))) << key;
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(holds<float>(values_.input("motor" + std::to_string(n) + "_velocity"))) << n;
        EXPECT_TRUE(holds<int>(values_.input("motor" + std::to_string(n) + "_position"))) << n;
        EXPECT_TRUE(holds<float>(values_.input("motor" + std::to_string(n) + "_current"))) << n;
    }
}

TEST_F(SubDeviceTest, TheNorthStarReadingsArriveEachUnderItsOwnKeyAsTheRobotsPoseGivesThem) {
    // A pose whose x, y and heading differ from each other and from every count of the report.
    simulator_->modifyRobot([](vantrosim::Robot& robot) {
        robot.pose = {1.25, 0.75, 0.5};
        robot.northStarRoom = 1;
        // A sequence number far above any earlier report lets the wait below recognise the first
        // report produced after the pose changed.
        robot.northStarSequence = 7000;
    });
    ASSERT_TRUE(api2test::pumpUntil(com, [this] {
        const Variant sequence = values_.input("nstar_sequenceNo");
        return holds<unsigned int>(sequence) && sequence.toUInt() >= 7000;
    }));
    // The robot is read only after the wait, so the pose compared is the one that report was built
    // from.
    const vantrosim::Robot robot = simulator_->robot();
    EXPECT_EQ(values_.input("nstar_roomId"), Variant(1u));
    EXPECT_EQ(values_.input("nstar_numSpotsVisible"), Variant(2u));
    const std::pair<const char*, double> pose[] = {
        {"nstar_posX", robot.pose.x}, {"nstar_posY", robot.pose.y}, {"nstar_posTheta", robot.pose.phi}};
    for (const auto& [key, expected] : pose) {
        ASSERT_TRUE(holds<float>(values_.input(key))) << key;
        // Exact equality holds because the device reports the pose as a float. The expected double
        // is narrowed the same way, so 0.75 and 0.5 compare exactly.
        EXPECT_EQ(values_.input(key).toFloat(), static_cast<float>(expected)) << key;
    }
    // Spot 0 shines at x = 1.5, spot 1 at x = 2.5 (both at y = 1.5): the robot sees the nearer spot 0 brighter.
    const Variant spot0 = values_.input("nstar_magSpot0");
    const Variant spot1 = values_.input("nstar_magSpot1");
    ASSERT_TRUE(holds<unsigned int>(spot0));
    ASSERT_TRUE(holds<unsigned int>(spot1));
    EXPECT_GT(spot0.toUInt(), spot1.toUInt());
    EXPECT_GT(spot1.toUInt(), 2u);
}

TEST_F(SubDeviceTest, EveryEventWritesNewValuesAlsoWhenTheReadingStaysTheSame) {
    // Waits for two bumper writes since the last take; the bumper keeps the same state between
    // them.
    ASSERT_TRUE(pumpUntilWritten("input bumper", 2));
    const std::vector<Variant> written = values_.values("input bumper");
    EXPECT_EQ(written[0], written[1]);
    // Equal values still carry different ids, showing that each event writes a new Variant rather
    // than skipping unchanged readings.
    EXPECT_NE(written[0].getId(), written[1].getId());
}

TEST_F(SubDeviceTest, TheMotorDebugTraceArrivesAsItsFiveLists) {
    motorDebug.startDebug(1);
    // control_points is the last of the six keys in the order asserted below, so once it is
    // written the whole trace of this event is in.
    ASSERT_TRUE(pumpUntilWritten("input motor_debug_control_points"));
    EXPECT_EQ(values_.input("motor_debug_motor"), Variant(1));
    const auto* times = values_.input("motor_debug_times").get<Vector<unsigned int>>();
    ASSERT_NE(times, nullptr);
    EXPECT_GT(times->size(), 0u);
    for (const char* key : {"motor_debug_speed_setpoints", "motor_debug_speeds", "motor_debug_currents",
                            "motor_debug_control_points"}) {
        const auto* samples = values_.input(key).get<Vector<float>>();
        ASSERT_NE(samples, nullptr) << key;
        // All five lists of one trace have the same length, one sample per time.
        EXPECT_EQ(samples->size(), times->size()) << key;
    }
    std::vector<std::string> order;
    for (const Event& event : values_.take())
        if (event.what.rfind("input motor_debug", 0) == 0)
            order.push_back(event.what);
    EXPECT_EQ(order, (std::vector<std::string>{"input motor_debug_motor", "input motor_debug_times",
                                               "input motor_debug_speed_setpoints", "input motor_debug_speeds",
                                               "input motor_debug_currents", "input motor_debug_control_points"}));
}

TEST_F(SubDeviceTest, TheWritesSendTheirOutputsToTheRobot) {
    values_.setOutput("gripper_open", Variant(true));
    gripper.write();
    // A value of 0 after true turns into the close command, as the command names below show.
    values_.setOutput("gripper_open", Variant(0));
    gripper.write();
    // A false reset sends nothing; only the true one below produces a resetPosition with position
    // 0.
    values_.setOutput("encoderinput_resetPosition", Variant(false));
    encoder.write();
    values_.setOutput("encoderinput_resetPosition", Variant(true));
    encoder.write();
    // An unset ceiling counts as 0; the room id is taken as an 8-bit number.
    values_.setOutput("nstar_setRoomId", Variant(300));
    // 300 taken as 8 bits is 300 − 256 = 44, the roomId expected below. The same write also sends
    // setCeilingCal with 0.
    northStar.write();
    values_.setOutput("vx_set", Variant(0.25f));
    // vy_set is a double and omega_set a double while vx_set is a float; all three reach the robot
    // as the same JSON numbers.
    values_.setOutput("vy_set", Variant(-0.5));
    values_.setOutput("omega_set", Variant(1.5));
    drive.write();
    values_.setOutput("poweroutput_setValue", Variant(40.0f));
    powerOutput.write();
    // Stopping the power output sends a second setValue, with 0.
    powerOutput.stop();
    // The marker set-points arrive last, so every command recorded before them is complete when
    // the lists below are compared.
    flush();

    EXPECT_EQ(commandNames(*simulator_),
              (std::vector<std::string>{"ElectricalGripper::open", "ElectricalGripper::close",
                                        "EncoderInput::resetPosition", "NorthStar::setRoomId",
                                        "NorthStar::setCeilingCal", "OmniDrive::setVelocity", "PowerOutput::setValue",
                                        "PowerOutput::setValue", "MotorArray::setSpeedSetPoints"}));
    EXPECT_EQ(commands(*simulator_, "EncoderInput::resetPosition"), (std::vector<std::string>{"{\"position\":0}"}));
    EXPECT_EQ(commands(*simulator_, "NorthStar::setRoomId"), (std::vector<std::string>{"{\"roomId\":44}"}));
    EXPECT_EQ(commands(*simulator_, "NorthStar::setCeilingCal"), (std::vector<std::string>{"{\"ceilingCal\":0}"}));
    EXPECT_EQ(commands(*simulator_, "OmniDrive::setVelocity"),
              (std::vector<std::string>{"{\"vx\":0.25,\"vy\":-0.5,\"omega\":1.5}"}));
    EXPECT_EQ(commands(*simulator_, "PowerOutput::setValue"),
              (std::vector<std::string>{"{\"value\":40}", "{\"value\":0}"}));
}

TEST_F(SubDeviceTest, StandstillSetPointsAreSentInNinePassesOnlyUntilAMotorMovesAgain) {
    // Twelve passes with every set-point at 0 send only nine commands; passes ten to twelve are
    // not sent.
    for (int pass = 0; pass < 12; ++pass)
        motors.writeSetPoints(false);
    // A moving motor starts the count over, so the twelve zero passes after it again send nine.
    // The total is 9 + 1 + 9 + the flush marker = 20 entries.
    values_.setOutput("motor0_setVelocity", Variant(0.5f));
    motors.writeSetPoints(false);
    values_.setOutput("motor0_setVelocity", Variant(0));
    for (int pass = 0; pass < 12; ++pass)
        motors.writeSetPoints(false);
    flush();

    std::vector<std::string> expected(9, "{\"speeds\":[0,0,0]}");
    expected.push_back("{\"speeds\":[0.5,0,0]}");
    expected.insert(expected.end(), 9, "{\"speeds\":[0,0,0]}");
    expected.push_back("{\"speeds\":[1234,0,0]}");
    EXPECT_EQ(commands(*simulator_, "MotorArray::setSpeedSetPoints"), expected);
    // The count keeps going past nine: it is 12 after the last twelve zero passes, not capped at
    // the number sent.
    EXPECT_EQ(motors.zeroRuns(), 12);
}

TEST_F(SubDeviceTest, ABrakedMotorGetsZeroAndDisablingZeroesAllWhilePositionResetsGoOn) {
    values_.setOutput("motor0_setVelocity", Variant(1.0f));
    values_.setOutput("motor1_setVelocity", Variant(3.0f));
    values_.setOutput("motor2_setVelocity", Variant(-2.0f));
    values_.setOutput("motor1_brake", Variant(true));
    values_.setOutput("motor2_resetPosition", Variant(true));
    // Motor1's brake turns its 3.0 into 0, giving [1,0,-2]. The disabled pass that follows sends
    // zeros for all three motors, and stop sends zeros once more.
    motors.writeSetPoints(false);
    motors.writeSetPoints(true);
    motors.stop();
    flush();
    EXPECT_EQ(commands(*simulator_, "MotorArray::setSpeedSetPoints"),
              (std::vector<std::string>{"{\"speeds\":[1,0,-2]}", "{\"speeds\":[0,0,0]}", "{\"speeds\":[0,0,0]}",
                                        "{\"speeds\":[1234,0,0]}"}));
    // Each of the two writeSetPoints passes sends motor 2's position reset, even the disabled one;
    // stop sends none.
    EXPECT_EQ(commands(*simulator_, "Motor::resetPosition"),
              (std::vector<std::string>{"{\"motor\":2,\"position\":0}", "{\"motor\":2,\"position\":0}"}));
    // Only the disabled pass had all motors at 0, so the count is 1 after it.
    EXPECT_EQ(motors.zeroRuns(), 1) << "stop leaves the standstill count alone";
}

TEST_F(SubDeviceTest, TheDrivesCurrentVelocityFollowsTheMotorsTheRobotReports) {
    drive.setVelocity(0.2f, 0, 0.5f);
    // Waits until the robot reports motor0 turning fast, showing that the first velocity command
    // reached the motors.
    ASSERT_TRUE(api2test::pumpUntil(com, [this] { return std::fabs(motors.actualVelocities()[0]) > 100; }));
    drive.setVelocity(0.2f, 0, 0.5f);
    ASSERT_TRUE(api2test::pumpUntil(com, [this] {
        // The pump loop recomputes the drive's velocity from the latest motor report on each
        // round, until it matches the commanded 0.2 and 0.5.
        drive.updateCurrentVelocity(motors.actualVelocities());
        return std::fabs(values_.input("vx_current").toFloat() - 0.2f) < 0.01f &&
               std::fabs(values_.input("omega_current").toFloat() - 0.5f) < 0.01f;
    })) << values_.input("vx_current").toFloat() << " " << values_.input("omega_current").toFloat();
    EXPECT_NEAR(values_.input("vy_current").toFloat(), 0, 0.01);
    // The robot reported its parameters when the session began; they are the Vantro's.
    EXPECT_DOUBLE_EQ(drive.rb(), 0.132);
}

// ---- callbacks called directly ----

class SubDeviceEventTest : public ::testing::Test {
protected:
    // There is no simulator here; the tests call the callbacks themselves and read what they wrote
    // from `values_`.
    DeviceValues values_;
    plugin::simulation::DeviceDelegate delegate_{&values_};

    std::vector<std::string> written() {
        std::vector<std::string> texts;
        for (const Event& event : values_.take())
            texts.push_back(event.what + " = " + event.value.toString());
        return texts;
    }
};

TEST_F(SubDeviceEventTest, NumberedReadingsAreWrittenForTheIndicesTheirKeysHave) {
    vantro::MyAnalogInput analog(delegate_);
    // A null array with count 0 writes nothing.
    analog.valuesChangedEvent(nullptr, 0);
    EXPECT_EQ(written(), std::vector<std::string>());
    const float twelve[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Eleven values write ain0 to ain10; the twelfth entry of the array is never read.
    analog.valuesChangedEvent(twelve, 11);
    EXPECT_EQ(written().back(), "input ain10 = 10") << "every analogue value has its key";

    vantro::MyDigitalOutputArray states(delegate_);
    // Values greater than 0 read as true and the rest as false: −1 gives false and 2 gives true.
    // Of the twelve entries only indices 0 to 8 are written.
    const int outputs[12] = {1, 0, -1, 2, 0, 0, 0, 0, 1, 1, 1, 1};
    states.valuesChangedEvent(outputs, 12);
    EXPECT_EQ(written(), (std::vector<std::string>{"input doutstatus0 = true", "input doutstatus1 = false",
                                                   "input doutstatus2 = false", "input doutstatus3 = true",
                                                   "input doutstatus4 = false", "input doutstatus5 = false",
                                                   "input doutstatus6 = false", "input doutstatus7 = false",
                                                   "input doutstatus8 = true"}));

    vantro::MyDistanceSensorArray distances(delegate_);
    // The distance keys carry the raw voltages unchanged, one per value given.
    distances.voltagesChangedEvent(twelve, 5);
    EXPECT_EQ(written(), (std::vector<std::string>{"input distance0 = 0", "input distance1 = 1",
                                                   "input distance2 = 2", "input distance3 = 3",
                                                   "input distance4 = 4"}));
    distances.distancesChangedEvent(twelve, 9);
    EXPECT_EQ(written(), std::vector<std::string>()) << "the distances in metres are not the device's";

    vantro::MyRelayArray relays(delegate_);
    const int two[2] = {1, 0};
    relays.relayValuesEvent(two, 2);
    EXPECT_EQ(written(), (std::vector<std::string>{"input relaystatus0 = true", "input relaystatus1 = false"}));

    vantro::MyMotor motors(delegate_);
    // Five velocities write only motor0 to motor2, while two positions write exactly two keys.
    motors.velocitiesChangedEvent(twelve, 5);
    EXPECT_EQ(written(), (std::vector<std::string>{"input motor0_velocity = 0", "input motor1_velocity = 1",
                                                   "input motor2_velocity = 2"}));
    const int positions[2] = {10, 20};
    motors.positionsChangedEvent(positions, 2);
    EXPECT_EQ(written(), (std::vector<std::string>{"input motor0_position = 10", "input motor1_position = 20"}));
}

TEST_F(SubDeviceEventTest, TheGrippersStateSetsBothFlags) {
    vantro::MyElectricalGripper gripper(delegate_);
    // State 1 means opened and 2 closed; 0 and 3 clear both flags. State 1 writes isOpened before
    // isClosed, the other states the reverse.
    const std::map<int, std::vector<std::string>> cases = {
        {0, {"input gripper_isClosed = false", "input gripper_isOpened = false"}},
        {1, {"input gripper_isOpened = true", "input gripper_isClosed = false"}},
        {2, {"input gripper_isClosed = true", "input gripper_isOpened = false"}},
        {3, {"input gripper_isClosed = false", "input gripper_isOpened = false"}},
    };
    for (const auto& [state, expected] : cases) {
        gripper.gripperStateEvent(state);
        EXPECT_EQ(written(), expected) << state;
    }
}

TEST_F(SubDeviceEventTest, AnEmptyMotorTraceWritesTheMotorAndFiveEmptyLists) {
    vantro::MyMotorDebug debug(delegate_);
    // Null arrays with count 0 still publish the motor number and five typed empty lists; the
    // times list keeps its unsigned type.
    debug.motorDebugEvent(2, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(written(), (std::vector<std::string>{"input motor_debug_motor = 2", "input motor_debug_times = ()",
                                                   "input motor_debug_speed_setpoints = ()",
                                                   "input motor_debug_speeds = ()", "input motor_debug_currents = ()",
                                                   "input motor_debug_control_points = ()"}));
    EXPECT_TRUE(values_.input("motor_debug_times").is<Vector<unsigned int>>());
}

TEST_F(SubDeviceEventTest, TheDriveTurnsMotorSpeedsIntoTheRobotsVelocity) {
    vantro::MyOmniDrive drive(delegate_);
    // The factor uses the default gear 16 and rw 0.04, with 2π taken as a float, so k ≈ 16 × 60 /
    // 0.2513 ≈ 3819.7.
    const double k = 16 * 60 / (0.04 * static_cast<double>(6.2831854820251465f));
    // Equal speeds give pure rotation: omega = 600 / (3819.7 × 0.132) ≈ 1.19, with vx and vy at 0.
    drive.updateCurrentVelocity({600, 600, 600});
    EXPECT_EQ(values_.input("vx_current"), Variant(0.0f));
    EXPECT_EQ(values_.input("vy_current"), Variant(0.0f));
    EXPECT_FLOAT_EQ(values_.input("omega_current").toFloat(), static_cast<float>(600 / (k * 0.132)));
    // Opposite speeds of 300 give vx = 600 / √3 / k ≈ 0.0907 and vy = 0. Each update writes three
    // values, hence the six writes counted below.
    drive.updateCurrentVelocity({-300, 0, 300});
    EXPECT_EQ(values_.input("vy_current"), Variant(0.0f));
    EXPECT_FLOAT_EQ(values_.input("vx_current").toFloat(), static_cast<float>(600 / std::sqrt(3.0) / k));
    EXPECT_EQ(written().size(), 6u);

    // A gear of 0 discards the whole event, so rb keeps 0.132 even though 0.2 was given. A nonzero
    // gear takes every parameter.
    drive.driveParametersEvent(0.2, 0.05, 0);
    EXPECT_EQ(drive.rb(), 0.132);
    EXPECT_EQ(drive.rw(), 0.04);
    EXPECT_EQ(drive.gear(), 16);
    drive.driveParametersEvent(0.2, 0.05, 20);
    EXPECT_EQ(drive.rb(), 0.2);
    EXPECT_EQ(drive.gear(), 20);
}

TEST_F(SubDeviceEventTest, OnlyAPressOfThePowerButtonIsAnnounced) {
    vantro::MyPowerButton button(delegate_);
    int presses = 0;
    QObject::connect(&button, &vantro::MyPowerButton::powerButtonPressed, [&] { ++presses; });
    // A release is ignored; only a true state emits the signal.
    button.buttonStateEvent(false);
    EXPECT_EQ(presses, 0);
    button.buttonStateEvent(true);
    EXPECT_EQ(presses, 1);
}

TEST_F(SubDeviceEventTest, ANaNSetPointIsNoStandstill) {
    vantro::MyMotor motors(delegate_);
    values_.setOutput("motor1_setVelocity", Variant(std::numeric_limits<float>::quiet_NaN()));
    // A NaN set-point does not count as standstill, so the count stays 0. The disabled pass that
    // follows counts as one.
    motors.writeSetPoints(false);
    EXPECT_EQ(motors.zeroRuns(), 0);
    motors.writeSetPoints(true);
    EXPECT_EQ(motors.zeroRuns(), 1);
}

} // namespace
