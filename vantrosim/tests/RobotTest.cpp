// The simulated robot's physics: its drive agrees with the kinematics that clients compute from the motor
// velocities, it stops at an obstacle with the bumper closed, and its other components move over time.

#include <vantrosim/Robot.h>

#include <gtest/gtest.h>

#include <cmath>

using vantrosim::Robot;
using vantrosim::World;

namespace {

void run(Robot& robot, const World& world, double seconds)
{
    for (int i = 0; i < static_cast<int>(seconds / 0.01 + 0.5); ++i) {
        robot.step(world, 0.01);
    }
}

} // namespace

TEST(RobotDrive, MotorVelocitiesGiveBackTheCommandedVelocity)
{
    const World world;
    Robot robot(world, 3);
    const double cases[][3] = {{0.3, 0, 0}, {0, -0.2, 0}, {0.1, 0.1, 0.5}, {0, 0, -1.2}};
    for (const auto& c : cases) {
        robot.setVelocity(c[0], c[1], c[2]);
        for (auto& motor : robot.motors) {
            motor.velocity = motor.setPoint;
        }
        double vx, vy, omega;
        robot.velocity(vx, vy, omega);
        EXPECT_NEAR(vx, c[0], 1e-6);
        EXPECT_NEAR(vy, c[1], 1e-6);
        EXPECT_NEAR(omega, c[2], 1e-5);
    }
    // All motors alike turn the robot on the spot: omega = m / (k rb), k = gear 60 / (rw 2 pi).
    for (auto& motor : robot.motors) {
        motor.velocity = 1000;
    }
    double vx, vy, omega;
    robot.velocity(vx, vy, omega);
    const double k = 16 * 60 / (0.04 * 2 * M_PI);
    EXPECT_NEAR(vx, 0, 1e-9);
    EXPECT_NEAR(vy, 0, 1e-9);
    EXPECT_NEAR(omega, 1000 / (k * 0.132), 1e-9);
}

TEST(RobotDrive, DrivesStraightAndCountsItsOdometry)
{
    const World world = World::parse("room 10 4\nstart 1 2 90\n", "w");
    Robot robot(world, 0);
    robot.setVelocity(0.5, 0, 0); // ahead, that is along +y
    run(robot, world, 2.0);
    EXPECT_NEAR(robot.pose.x, 1, 1e-6);
    EXPECT_GT(robot.pose.y, 2.8);
    // Odometry counts from its own origin along its own heading (0).
    EXPECT_NEAR(robot.odometry.x, robot.pose.y - 2, 1e-6);
    EXPECT_NEAR(robot.odometry.y, 0, 1e-6);
    EXPECT_FALSE(robot.bumper);
}

TEST(RobotDrive, OdometrySetToThePoseFollowsItInEveryDirectionAndHeading)
{
    struct Case {
        double heading; // degrees
        double vx;
        double vy;
    };
    const Case cases[] = {
        {0, 0, 0.3},      // to the robot's left: along +y
        {0, 0, -0.2},     // to its right: along -y
        {90, 0, 0.3},     // to its left: along -x
        {90, 0.2, 0},     // ahead: along +y
        {90, 0.2, -0.1},  // ahead and to the right: along +x and +y
        {210, 0.1, 0.25}, // obliquely against both axes
    };
    const World world = World::parse("room 10 10\n", "w");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << ", vx " << c.vx << ", vy " << c.vy);
        Robot robot(world, 0);
        const double phi = c.heading * M_PI / 180;
        robot.pose = {5, 5, phi};
        robot.odometry = robot.pose;
        robot.setVelocity(c.vx, c.vy, 0);
        for (auto& motor : robot.motors) {
            motor.velocity = motor.setPoint; // at speed from the start: every step moves by the same amount
        }
        run(robot, world, 1.0);
        EXPECT_NEAR(robot.pose.x, 5 + c.vx * std::cos(phi) - c.vy * std::sin(phi), 1e-6);
        EXPECT_NEAR(robot.pose.y, 5 + c.vx * std::sin(phi) + c.vy * std::cos(phi), 1e-6);
        EXPECT_NEAR(robot.odometry.x, robot.pose.x, 1e-9);
        EXPECT_NEAR(robot.odometry.y, robot.pose.y, 1e-9);
        EXPECT_NEAR(robot.odometry.phi, robot.pose.phi, 1e-9);
    }
}

TEST(RobotDrive, StopsAtAWallWithTheBumperClosedAndBacksAway)
{
    const World world = World::parse("room 4 3\nstart 3 1.5 0\n", "w");
    Robot robot(world, 0);
    robot.setVelocity(0.4, 0, 0);
    bool bumped = false;
    for (int i = 0; i < 500 && !bumped; ++i) {
        bumped = robot.step(world, 0.01) && robot.bumper;
    }
    ASSERT_TRUE(bumped);
    run(robot, world, 1.0); // pushing on
    EXPECT_NEAR(robot.pose.x, 4 - robot.radius, 0.003);
    EXPECT_TRUE(robot.bumper);
    for (const auto& motor : robot.motors) {
        EXPECT_LT(std::fabs(motor.velocity), 1.0f);
    }
    // Driving along x turns motors 0 and 2; against the wall they stall and draw more current than motor 1.
    EXPECT_GT(robot.motors[0].current, 0.8f);
    EXPECT_GT(robot.motors[2].current, 0.8f);
    EXPECT_LT(robot.motors[1].current, 0.2f);
    robot.setVelocity(-0.2, 0, 0);
    run(robot, world, 0.5);
    EXPECT_FALSE(robot.bumper);
    EXPECT_LT(robot.pose.x, 3.75);
}

TEST(RobotComponents, GripperArmTrunkArmAndBatteryMoveOverTime)
{
    const World world;
    Robot robot(world, 3);
    robot.gripperTarget = 2;
    robot.gripperState = 3;
    robot.gripperMoveLeft = robot.gripperMoveTime;
    robot.armTargets[1] = 45;
    robot.armSpeeds[1] = 90;
    robot.armTargets[2] = 500; // beyond the limit
    robot.armSpeeds[2] = 100;
    robot.compressors = true;
    robot.bellowsSetPoints[0] = 2;
    const double voltage = robot.batteryVoltage;
    run(robot, world, 0.4);
    EXPECT_EQ(robot.gripperState, 3);
    run(robot, world, 4.0);
    EXPECT_EQ(robot.gripperState, 2);
    EXPECT_FLOAT_EQ(robot.arm.positions[1], 45);
    EXPECT_FLOAT_EQ(robot.arm.positions[2], 150);
    EXPECT_NEAR(robot.bellows[0], 2, 0.01);
    EXPECT_LT(robot.batteryVoltage, voltage);
    robot.externalPower = true;
    run(robot, world, 1.0);
    EXPECT_EQ(robot.chargers[0].state, "charging");
    robot.chargers[1].error = "overheated";
    run(robot, world, 0.01);
    EXPECT_EQ(robot.chargers[1].stateNumber, 3);
}
