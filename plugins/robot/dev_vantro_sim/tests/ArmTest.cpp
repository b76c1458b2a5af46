// The arms' sub-devices against the simulated robot: the servo arm's limits and readings arrive as records, its nine
// axes are sent in every write pass from the axis outputs or a stored position, and its store button appends a
// position to the configuration; the trunk arm's readings arrive as lists and values, and its pressures, compressors
// and valves are sent when their outputs carry new values, all off at the end of a run.

#include "RobotFixture.h"

#include <Arm.h>

#include <orvek/core/Vector.h>

namespace {

using namespace vantrotest;
using orvek::core::Vector;
using orvek::vantro::api2::GrapplerReadings;
using orvek::vantro::api2::QtGrapplerReadings;

/// The command the simulator records for a pass of nine axes.
std::string axes(const std::string& positions, const std::string& speeds) {
    // For example axes("1,2", "3,4") gives {"positions":[1,2],"speeds":[3,4]}. Tests compare this
    // recorded text exactly, so a float axis of 90 must appear as 90.
    return R"({"positions":[)" + positions + R"(],"speeds":[)" + speeds + "]}";
}

class GrapplerTest : public LinkedRobotTest {
protected:
    // The arm is bound before the link connects, so the limits record sent at the start of the
    // session reaches it.
    std::vector<orvek::vantro::api2::ComObject*> boundBeforeConnecting() override { return {&arm}; }

    vantro::MyGrappler arm{delegate_};
};

TEST_F(GrapplerTest, LimitsAndReadingsArriveAsRecordsAndTheStartPublishesTheLimitsAgain) {
    // The limits came when the session began; the readings every tenth of a second.
    ASSERT_TRUE(pumpUntilWritten("input manipulator_readings"));
    ASSERT_EQ(values_.count("input manipulator_limits"), 1u);
    const auto* limits = values_.input("manipulator_limits").get<QtGrapplerReadings>();
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->readings().numServosFound, 3u);
    EXPECT_EQ(limits->readings().ccwAxesLimits[2], 150.0f);
    EXPECT_EQ(values_.input("num_axes_found"), Variant(3u));
    const auto* readings = values_.input("manipulator_readings").get<QtGrapplerReadings>();
    ASSERT_NE(readings, nullptr);
    EXPECT_TRUE(readings->readings().isValid);

    values_.take();
    arm.start();
    const std::vector<Event> started = values_.take();
    // start() writes exactly two values: first the limits record, then the axis count 3. No
    // readings come between them.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].what, "input manipulator_limits");
    EXPECT_EQ(started[0].value, values_.input("manipulator_limits"));
    EXPECT_EQ(started[1].value, Variant(3u));
}

TEST_F(GrapplerTest, EveryPassSendsNineAxesFromTheOutputsOrFromTheSelectedPosition) {
    // With select_pos -1 the pass takes every axis from its own setpos and setspeed outputs.
    values_.setOutput("select_pos", Variant(-1));
    for (int axis = 0; axis < 9; ++axis) {
        values_.setOutput("axis" + std::to_string(axis) + "_setpos", Variant(static_cast<float>(axis)));
        values_.setOutput("axis" + std::to_string(axis) + "_setspeed", Variant(axis == 3 ? 20.0 : 1.0));
    }
    // An integer output is taken like a float, so axis 3 goes out as 90 with speed 20.
    values_.setOutput("axis3_setpos", Variant(90));
    arm.write();

    values_.setConfig("num_pos", Variant(5));
    // A position is a list of (position, speed) pairs. Here axes 0 to 2 get 10, 20 and 30 with
    // speeds 11, 21 and 31, and the six axes the list lacks go out as 0 with speed 0.
    values_.setConfig("pos2", Variant(Vector<float>{10, 11, 20, 21, 30, 31}));
    values_.setOutput("select_pos", Variant(2.0f));
    arm.write();
    // 5 is not below num_pos and pos5 was never set, so this pass sends nine zero positions and
    // nine zero speeds.
    values_.setOutput("select_pos", Variant(5));
    arm.write();
    std::vector<float> twenty;
    for (int i = 0; i < 40; ++i)
        twenty.push_back(static_cast<float>(i));
    // That makes 41 entries. Only the first nine pairs are used, giving positions 0, 2, ..., 16
    // and speeds 1, 3, ..., 17. The later pairs and the lone 99 are ignored.
    twenty.push_back(99); // a last entry without a partner
    values_.setConfig("pos4", Variant(Vector<float>(twenty)));
    values_.setOutput("select_pos", Variant(4));
    arm.write();
    // Text is not read as numbers, even when it looks like a list, so this pass sends zeros.
    values_.setConfig("pos4", Variant(std::string("(1 2)")));
    arm.write();
    flush();

    // Five passes give five commands, because a pass sends its nine axes even when they equal the
    // previous pass's, as the third and fifth show.
    EXPECT_EQ(sentAs("Grappler::setAxes"),
              (std::vector<std::string>{axes("0,1,2,90,4,5,6,7,8", "1,1,1,20,1,1,1,1,1"),
                                        axes("10,20,30,0,0,0,0,0,0", "11,21,31,0,0,0,0,0,0"),
                                        axes("0,0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0,0"),
                                        axes("0,2,4,6,8,10,12,14,16", "1,3,5,7,9,11,13,15,17"),
                                        axes("0,0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0,0")}));
}

TEST_F(GrapplerTest, TheArmsButtonStoresItsPoseAsTheNextPositionWhileThereIsRoom) {
    simulator_->modifyRobot([](vantrosim::Robot& robot) {
        robot.arm.positions[0] = 12.5f;
        robot.arm.positions[1] = -40;
        robot.arm.positions[2] = 100;
        robot.armTargets = {12.5f, -40, 100};
    });
    values_.setConfig("num_pos", Variant(3));
    values_.setConfig("num_pos_max", Variant(10));
    simulator_->pressArmStoreButton();
    ASSERT_TRUE(pumpUntilWritten("config num_pos"));
    EXPECT_EQ(values_.configValue("pos3"), Variant(Vector<float>{12.5f, 10, -40, 10, 100, 10}));
    EXPECT_EQ(values_.configValue("num_pos"), Variant(4));
    std::vector<std::string> order;
    for (const Event& event : values_.take())
        if (event.what.rfind("config ", 0) == 0)
            order.push_back(event.what);
    // The new position is written before the count grows, and each is written once.
    EXPECT_EQ(order, (std::vector<std::string>{"config pos3", "config num_pos"}));

    // The last place is never filled this way.
    values_.setConfig("num_pos", Variant(9));
    simulator_->pressArmStoreButton();
    // Three further readings records must pass through before the missing num_pos write is
    // checked.
    ASSERT_TRUE(pumpUntilWritten("input manipulator_readings", 3)) << "the press has been pumped";
    EXPECT_EQ(values_.count("config num_pos"), 0u);
}

TEST(GrapplerEventTest, StoringTakesTheLatestReadingsAndNoMoreThanSixteenAxes) {
    DeviceValues values;
    plugin::simulation::DeviceDelegate delegate(&values);
    vantro::MyGrappler arm(delegate);
    values.setConfig("num_pos", Variant(0));
    values.setConfig("num_pos_max", Variant(20));
    GrapplerReadings record;
    record.numServosFound = 4;
    for (int axis = 0; axis < 16; ++axis)
        record.positions[axis] = static_cast<float>(axis + 1);
    arm.readingsEvent(record);
    // The store uses the record last given to readingsEvent. Four servos give four pairs, each
    // axis with speed 10.
    arm.storeCurrentPosition();
    EXPECT_EQ(values.configValue("pos0"), Variant(Vector<float>{1, 10, 2, 10, 3, 10, 4, 10}));

    // Forty servos exceed the sixteen positions of a record, so the stored list stops at sixteen
    // pairs, which is 32 floats.
    record.numServosFound = 40;
    arm.storePositionEvent(record);
    EXPECT_EQ(values.configValue("pos1").value<Vector<float>>().size(), 32u);
    EXPECT_EQ(values.configValue("num_pos"), Variant(2));
}

// ---- trunk arm ----

class ProboaTest : public LinkedRobotTest {
protected:
    std::vector<orvek::vantro::api2::ComObject*> boundBeforeConnecting() override { return {&trunk}; }

    /// The trunk arm's commands since the last clear, each with its arguments.
    std::vector<std::string> trunkCommands() {
        flush();
        std::vector<std::string> found;
        for (const auto& record : simulator_->commands())
            if (record.command.rfind("CompactProboa::", 0) == 0)
                found.push_back(record.command.substr(15) + " " + record.arguments);
        simulator_->clearCommands();
        return found;
    }

    vantro::MyProboa trunk{delegate_};
};

TEST_F(ProboaTest, TheArmsReadingsArriveAsListsAndValues) {
    for (const char* key : {"input proboa_readings", "input proboa_pressure_sensor", "input proboa_string_potis",
                            "input proboa_foil_poti"})
        ASSERT_TRUE(pumpUntilWritten(key)) << key;
    EXPECT_EQ(values_.input("proboa_readings").value<Vector<float>>().size(), 8u);
    EXPECT_EQ(values_.input("proboa_string_potis").value<Vector<float>>().size(), 3u);
    EXPECT_TRUE(values_.input("proboa_pressure_sensor").is<bool>());
    EXPECT_TRUE(values_.input("proboa_foil_poti").is<float>());

    // A null list of length zero is still published, as an empty list rather than no value.
    trunk.readingsEvent(nullptr, 0);
    EXPECT_EQ(values_.input("proboa_readings"), Variant(Vector<float>()));
}

TEST_F(ProboaTest, OutputsAreSentWhenTheyCarryNewValuesAndEverythingIsSwitchedOffAtTheEnd) {
    for (int i = 0; i < 8; ++i)
        values_.setOutput("proboa_b" + std::to_string(i), Variant(0.5f * static_cast<float>(i)));
    trunk.start();
    // The first pass after start() sends every command. The compressors and valves go out as false
    // because their outputs were never set.
    trunk.write();
    EXPECT_EQ(trunkCommands(), (std::vector<std::string>{
                                   R"(setPressures {"pressures":[0,0.5,1,1.5,2,2.5,3,3.5]})",
                                   R"(setCompressorsEnabled {"value":false})", R"(setWaterDrainValve {"value":false})",
                                   R"(setGripperValve1 {"value":false})", R"(setGripperValve2 {"value":false})"}))
        << "the first pass sends all";

    trunk.write();
    EXPECT_TRUE(trunkCommands().empty()) << "nothing was written again";

    // A unit writes the same pressure again, and opens the water drain valve.
    values_.setOutput("proboa_b3", Variant(1.5f));
    values_.setOutput("proboa_water_drain_valve", Variant(1));
    trunk.write();
    EXPECT_EQ(trunkCommands(), (std::vector<std::string>{R"(setPressures {"pressures":[0,0.5,1,1.5,2,2.5,3,3.5]})",
                                                         R"(setWaterDrainValve {"value":true})"}));

    // stop() sends zero pressures and switches the compressors and valves off, in the same order
    // as the first pass.
    trunk.stop();
    EXPECT_EQ(trunkCommands(), (std::vector<std::string>{
                                   R"(setPressures {"pressures":[0,0,0,0,0,0,0,0]})",
                                   R"(setCompressorsEnabled {"value":false})", R"(setWaterDrainValve {"value":false})",
                                   R"(setGripperValve1 {"value":false})", R"(setGripperValve2 {"value":false})"}));
    // The outputs still hold the earlier pressures, yet this pass sends nothing.
    trunk.write();
    EXPECT_TRUE(trunkCommands().empty()) << "the stop forgot nothing that was sent";
}

} // namespace
