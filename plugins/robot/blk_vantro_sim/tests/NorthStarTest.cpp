// The NorthStar unit: the pose in the program's coordinate system, with the origin the device keeps for it, the
// sensor's bookkeeping in the unit's own state variables, and the room and ceiling calibration for the sensor.

#include "RobotUnitTest.h"

#include <cmath>
#include <tuple>

namespace {

using namespace robottest;

class NorthStarTest : public RobotUnitTest {
protected:
    void SetUp() override {
        robot_ = build("Northstar");
        ASSERT_TRUE(robot_);
        robot_->unit->start();
    }

    /// One step with the sensor's raw pose (x, y, heading in radians) and the inputs.
    void step(float x, float y, float theta, const Values& inputs = {}) {
        robot_->device.inputs["nstar_posX"] = Variant(x);
        robot_->device.inputs["nstar_posY"] = Variant(y);
        robot_->device.inputs["nstar_posTheta"] = Variant(theta);
        RobotUnit::set(robot_->vars.inputs, inputs);
        robot_->unit->step();
    }
    float output(const char* name) { return robot_->vars.outputs[name].toFloat(); }

    std::unique_ptr<RobotUnit> robot_;
};

TEST_F(NorthStarTest, WithoutAnOriginThePoseIsTheRawOneWithTheHeadingInDegrees) {
    step(1.5f, -2.0f, 4.0f);
    EXPECT_FLOAT_EQ(output("x"), 1.5f);
    EXPECT_FLOAT_EQ(output("y"), -2.0f);
    EXPECT_NEAR(output("phi"), 4.0 * 180 / M_PI - 360, 1e-3);
}

TEST_F(NorthStarTest, HoldingSetKeepsThePoseAtTheGivenOriginWhileTheRobotMoves) {
    const Values origin{{"set", true}, {"originX", 10.0f}, {"originY", 20.0f}, {"originPhi", 30.0f}};
    for (const auto& [x, y, theta] : {std::tuple{1.0f, 2.0f, 0.5f}, std::tuple{1.5f, 2.5f, 0.7f}}) {
        robot_->device.take();
        step(x, y, theta, origin);
        EXPECT_FLOAT_EQ(output("x"), 10.0f);
        EXPECT_FLOAT_EQ(output("y"), 20.0f);
        EXPECT_NEAR(output("phi"), 30.0f, 1e-4);
        // The origin goes to the device, where every NorthStar unit finds it.
        const Events written = robot_->device.take();
        ASSERT_EQ(written.size(), 7u);
        EXPECT_EQ(written[0], state("northstar_originX_stored", x));
        EXPECT_EQ(written[1], state("northstar_originY_stored", y));
        EXPECT_EQ(written[2], state("northstar_originX_offset", 10.0f));
        EXPECT_EQ(written[3], state("northstar_originY_offset", 20.0f));
        EXPECT_EQ(written[4].what, "state northstar_originPhi_stored");
        EXPECT_NEAR(written[4].value.toFloat(), theta - 30 * M_PI / 180, 1e-6);
    }
}

TEST_F(NorthStarTest, MovingAlongTheHeadingOfTheOriginAdvancesXOnly) {
    const float heading = 2.0f;
    step(3.0f, 4.0f, heading, {{"set", true}, {"originX", 100.0f}, {"originY", 50.0f}, {"originPhi", 0.0f}});
    step(3.0f + 2 * std::cos(heading), 4.0f + 2 * std::sin(heading), heading, {{"set", false}});
    EXPECT_NEAR(output("x"), 102.0f, 1e-4);
    EXPECT_NEAR(output("y"), 50.0f, 1e-4);
    EXPECT_NEAR(output("phi"), 0.0f, 1e-4);
    // Another unit of the run, started later, finds the origin at the device.
    auto other = attach("Northstar", {}, robot_->device);
    ASSERT_TRUE(other);
    other->unit->start();
    other->unit->step();
    EXPECT_NEAR(other->vars.outputs["x"].toFloat(), 102.0f, 1e-4);
}

TEST_F(NorthStarTest, TheHeadingStaysWithinAHalfTurnEitherWay) {
    for (const float theta : {3.0f, 3.3f, -3.3f, 9.0f, -7.0f}) {
        step(0, 0, theta);
        EXPECT_GE(output("phi"), -180.0f) << theta;
        EXPECT_LE(output("phi"), 180.0f) << theta;
        EXPECT_NEAR(std::remainder(output("phi") - theta * 180 / M_PI, 360.0), 0.0, 1e-3) << theta;
    }
}

TEST_F(NorthStarTest, TheBookkeepingGoesToTheUnitsStateAndTheSettingsToTheDeviceEveryStep) {
    robot_->device.inputs["nstar_sequenceNo"] = Variant(7u);
    robot_->device.inputs["nstar_roomId"] = Variant(3u);
    robot_->device.inputs["nstar_numSpotsVisible"] = Variant(2u);
    robot_->device.inputs["nstar_magSpot0"] = Variant(1000u);
    step(0, 0, 0, {{"roomId", -3}, {"ceilingCal", -0.5f}});
    EXPECT_EQ(robot_->vars.take(),
              (Events{state("sequenceNo", 7), state("currentRoom", 3), out("spots", 2), state("magSpot0", 1000)}));
    EXPECT_EQ(robot_->device.take(), (Events{out("nstar_setRoomId", 0), out("nstar_ceilingCal", 0.0f)}));
    // Unchanged readings write nothing; the settings go again.
    step(0, 0, 0, {{"roomId", 4}, {"ceilingCal", 2.5f}});
    EXPECT_EQ(robot_->vars.take(), Events());
    EXPECT_EQ(robot_->device.take(), (Events{out("nstar_setRoomId", 4), out("nstar_ceilingCal", 2.5f)}));
    robot_->device.inputs["nstar_magSpot1"] = Variant(20u);
    step(0, 0, 0);
    EXPECT_EQ(robot_->vars.take(), Events{state("magSpot1", 20)});
}

}  // namespace
