// The drive and motor units: the two kinematic units against the geometry of the robot's drive and against each
// other; the drive system, motor, odometry, encoder and motor debug units by what they hand the robot device and
// what they report, step by step.

#include "RobotUnitTest.h"

#include <orvek/core/MotorDebugData.h>

#include <cmath>
#include <limits>

namespace {

using namespace robottest;
using orvek::core::MotorDebugData;

using DriveUnitsTest = RobotUnitTest;

/// The three outputs of one step of a kinematic unit.
struct Triple {
    // The outputs in the order the unit wrote them: m1, m2, m3 for the forward unit, and vx, vy,
    // omega for the inverse one.
    float a, b, c;
};

// Every helper call builds a fresh unit, so nothing carries over between computations. The
// geometry values are passed as ordinary unit inputs next to the velocity or the motor speeds.
class KinematicsTest : public RobotUnitTest {
protected:
    /// Builds the unit, steps it once with the geometry and inputs and gives the three outputs it wrote.
    Triple step(const char* suffix, const Values& inputs, const char* a, const char* b, const char* c) {
        // A unit that cannot be built gives the zero triple.
        const auto robot = build(suffix);
        if (!robot)
            return {};
        RobotUnit::set(robot->vars.inputs, inputs);
        robot->unit->start();
        robot->unit->step();
        const Events written = robot->vars.take();
        // The unit must write exactly three outputs in this order, each event named "output " plus
        // the output name. Anything else is reported once and gives zeros.
        if (written.size() != 3 || written[0].what != std::string("output ") + a ||
            written[1].what != std::string("output ") + b || written[2].what != std::string("output ") + c) {
            ADD_FAILURE() << suffix << " wrote other outputs";
            return {};
        }
        // An integer would still convert through toFloat, so the value type is checked separately.
        for (const Event& event : written)
            EXPECT_TRUE(event.value.is<float>()) << event.what;
        return {written[0].value.toFloat(), written[1].value.toFloat(), written[2].value.toFloat()};
    }
    Triple motors(float vx, float vy, float omega, const Values& geometry = robotGeometry()) {
        Values inputs = geometry;
        // The velocity is appended after the geometry, so both reach the unit before its single
        // step.
        inputs.insert(inputs.end(), {{"vx", vx}, {"vy", vy}, {"omega", omega}});
        return step("Omnidrive", inputs, "m1", "m2", "m3");
    }
    Triple velocity(const Triple& m, const Values& geometry = robotGeometry()) {
        Values inputs = geometry;
        inputs.insert(inputs.end(), {{"m1", m.a}, {"m2", m.b}, {"m3", m.c}});
        return step("Omnidrive Inverse", inputs, "vx", "vy", "omega");
    }
    // The geometry every test uses unless it passes its own.
    static Values robotGeometry() { return {{"rb", 0.132f}, {"rw", 0.04f}, {"gear", 16.0f}}; }
};

// The forward unit takes mm/s and degrees per second: 100 becomes 0.1 m/s, and 90 becomes π/2
// rad/s. With k = 16 × 60 ÷ (2π × 0.04) ≈ 3819.7, driving ahead at 100 mm/s gives m1 ≈ -330.8 and
// m3 ≈ +330.8.
TEST_F(KinematicsTest, TheMotorSpeedsFollowTheDrivesGeometry) {
    // rpm of a motor per m/s of wheel surface: gear × 60 ÷ (2π rw).
    const double k = 16 * 60 / (2 * M_PI * 0.04);
    // No motion must give exact zeros, not just near ones.
    const Triple still = motors(0, 0, 0);
    EXPECT_EQ(still.a, 0.0f);
    EXPECT_EQ(still.b, 0.0f);
    EXPECT_EQ(still.c, 0.0f);
    // Ahead: the front wheels turn against each other, the rear wheel stands.
    const Triple ahead = motors(100, 0, 0);
    EXPECT_NEAR(ahead.a, -std::sqrt(3.0) / 2 * 0.1 * k, 0.01);
    EXPECT_EQ(ahead.b, 0.0f);
    // The front motors must mirror each other exactly, bit for bit.
    EXPECT_EQ(ahead.a, -ahead.c);
    // Sideways: the rear wheel against the two front ones.
    const Triple left = motors(0, 200, 0);
    EXPECT_NEAR(left.a, 0.5 * 0.2 * k, 0.01);
    // At 200 mm/s sideways, the rear motor gets -0.2 k ≈ -763.9, and each front motor gets half of
    // that with the opposite sign.
    EXPECT_NEAR(left.b, -0.2 * k, 0.01);
    EXPECT_NEAR(left.c, 0.5 * 0.2 * k, 0.01);
    // Turning on the spot: all three alike, the wheel's path around the centre.
    const Triple turn = motors(0, 0, 90);
    // 90 degrees per second is π/2 rad/s; times 0.132 and k, that gives about 792.1 on each motor.
    for (float m : {turn.a, turn.b, turn.c})
        EXPECT_NEAR(m, M_PI / 2 * 0.132 * k, 0.01);
}

TEST_F(KinematicsTest, TheInverseReturnsTheVelocity) {
    const struct {
        float vx, vy, omega;
    } cases[] = {{100, 0, 0}, {0, -250, 0}, {0, 0, 45}, {300, 150, -90}, {-20, 35, 720}};
    for (const auto& c : cases) {
        const Triple back = velocity(motors(c.vx, c.vy, c.omega));
        // The tolerance grows with the value: about 1e-3 near zero, and 0.721 for an omega of 720.
        EXPECT_NEAR(back.a, c.vx, 1e-3f * (1 + std::fabs(c.vx)));
        EXPECT_NEAR(back.b, c.vy, 1e-3f * (1 + std::fabs(c.vy)));
        EXPECT_NEAR(back.c, c.omega, 1e-3f * (1 + std::fabs(c.omega)));
    }
    // Another geometry, the same on both sides.
    const Values other{{"rb", 0.2f}, {"rw", 0.05f}, {"gear", 10.0f}};
    // Both directions get the same second geometry, so the round trip must close with it too.
    const Triple back = velocity(motors(120, -80, 30, other), other);
    EXPECT_NEAR(back.a, 120, 0.01);
    EXPECT_NEAR(back.b, -80, 0.01);
    EXPECT_NEAR(back.c, 30, 0.01);
}

// With rw 0, k is infinite. The nonzero front motor becomes infinite, and the rear motor, whose
// share of straight-ahead motion is 0, becomes 0 × ∞ = NaN. All three are still written.
TEST_F(KinematicsTest, AZeroWheelRadiusOrGearGivesSpeedsThatAreNoNumbersAndTheyAreWritten) {
    const Triple wild = motors(100, 0, 0, {{"rb", 0.132f}, {"rw", 0.0f}, {"gear", 16.0f}});
    EXPECT_TRUE(std::isinf(wild.a));
    EXPECT_TRUE(std::isnan(wild.b));  // 0 × ∞
    // A zero gear in the inverse unit turns finite motor speeds into an infinite vx.
    const Triple back = velocity({10, 20, 30}, {{"rb", 0.132f}, {"rw", 0.04f}, {"gear", 0.0f}});
    EXPECT_TRUE(std::isinf(back.a));
}

TEST_F(DriveUnitsTest, TheDriveSystemHandsTheRobotItsSetPointsAndReportsItsVelocityEveryStep) {
    // The device works in m/s and rad/s, the unit in mm/s and degrees: vx_current 0.3 is reported
    // as 300 and omega_current 1 as 57.296. The set-points go the other way: 300 becomes 0.3, -50
    // becomes -0.05, and 100 becomes 1.74. The second step changes no input, yet every output is
    // written again, and numDriveSystems rises to 2, one per step.
    run("Drive System", {{{{"vx_current", 0.3f}, {"vy_current", 0.0f}, {"omega_current", 1.0f}},
                          {{"vx_set", 300.0f}, {"vy_set", -50.0f}, {"omega_set", 100.0f}},
                          {out("vx", 300.0f), out("vy", 0.0f), out("omega", 1.0f * 57.296)},
                          {state("numDriveSystems", 1u), out("vx_set", 0.3f), out("vy_set", -0.05f),
                           out("omega_set", 100.0f * 0.0174)}},
                         {{},
                          {},
                          {out("vx", 300.0f), out("vy", 0.0f), out("omega", 57.296)},
                          {state("numDriveSystems", 2u), out("vx_set", 0.3f), out("vy_set", -0.05f),
                           out("omega_set", 100.0f * 0.0174)}}});
}

TEST_F(DriveUnitsTest, DriveSystemFactorsAreTheRobotsOwn) {
    // A run with no steps hands the unit back to be stepped by hand with just these two values.
    const auto robot = run("Drive System", {}, {});
    ASSERT_TRUE(robot);
    robot->vars.inputs["omega_set"] = Variant(100.0f);
    robot->device.inputs["omega_current"] = Variant(1.0f);
    robot->unit->step();
    // Exact equality holds because the factors are 0.0174 and 57.296 themselves; with π/180, the
    // set-point would be 1.7453….
    EXPECT_DOUBLE_EQ(robot->device.outputs["omega_set"].toDouble(), 1.74);
    EXPECT_DOUBLE_EQ(robot->vars.outputs["omega"].toDouble(), 57.296);
}

TEST_F(DriveUnitsTest, AMotorBrakesResetsAndReportsItsChangedReadings) {
    // Readings go out only when they differ from the last reported value, which starts at 0. So
    // current 0.0 in the first step and the unchanged position in the last step produce nothing,
    // while the three device outputs are written every step. The integer position 200 is reported
    // as the float 200.
    run("Motor",
        {{{{"motor1_position", 200}, {"motor1_velocity", 1500.0f}, {"motor1_current", 0.0f}},
          {{"setvel", 1500.0f}, {"resetpos", false}, {"brake", false}},
          {out("actualvel", 1500.0f), out("actualpos", 200.0f)},
          {out("motor1_resetPosition", false), out("motor1_setVelocity", 1500.0f), out("motor1_brake", false)}},
         // Braking sets no speed, whatever "setvel" holds.
         {{{"motor1_velocity", 1200.0f}, {"motor1_current", 0.5f}},
          {{"brake", true}},
          {out("actualvel", 1200.0f), out("current", 0.5f)},
          {out("motor1_resetPosition", false), out("motor1_setVelocity", 0.0f), out("motor1_brake", true)}},
         // Resetting reports the position 0 without reading the robot's.
         {{{"motor1_position", 400}},
          {{"brake", false}, {"resetpos", true}},
          {out("actualpos", 0.0f)},
          {out("motor1_resetPosition", true), out("motor1_setVelocity", 1500.0f), out("motor1_brake", false)}},
         {{},
          {},
          {},
          {out("motor1_resetPosition", true), out("motor1_setVelocity", 1500.0f), out("motor1_brake", false)}}},
        {{"address", 1}});
}

TEST_F(DriveUnitsTest, OdometryReportsThePoseInMillimetresAndDegreesAndSetsItOnARisingEdge) {
    const float pi = 3.1415927f;
    // The device pose is in metres and radians, the unit's in millimetres and degrees: odometry_x
    // 0.5 is reported as x 500. y and phi, still 0, are not written in the first step; they are
    // written in the third, after the set step reported -200 and 90.
    run("Odometry",
        {{{{"odometry_x", 0.5}, {"odometry_y", 0.0}, {"odometry_phi", 0.0}},
          {{"set", false}, {"x_in", 100.0f}, {"y_in", -200.0f}, {"phi_in", 90.0f}},
          {out("x", 500.0f)},
          {}},
         // The pose set is reported in the same step, before the robot applied it.
         {{},
          {{"set", true}},
          {out("x", static_cast<float>(100.0f * 0.001) * 1000.0f),
           out("y", static_cast<float>(-200.0f * 0.001) * 1000.0f), out("phi", 90.0f * pi / 180.0f * 180.0f / pi)},
          {out("odometry_set", true), out("odometry_set_x", static_cast<float>(100.0f * 0.001)),
           out("odometry_set_y", static_cast<float>(-200.0f * 0.001)), out("odometry_set_phi", 90.0f * pi / 180.0f)}},
         // Held true: set once only; the device's pose counts again.
         {{}, {{"set", true}}, {out("x", 500.0f), out("y", 0.0f), out("phi", 0.0f)}, {}},
         {{{"odometry_phi", 3.1415927}}, {}, {out("phi", 3.1415927f * 180.0f / pi)}, {}}});
}

TEST_F(DriveUnitsTest, TheEncoderInputReportsChangesAndPassesItsResetOn) {
    // A velocity of 0 is not reported in the first step, and position 12 is reported as 12.0.
    // resetPosition reaches the device in every step, false as well as true.
    run("Encoder Input", {{{{"encoderinput_velocity", 0}, {"encoderinput_position", 12}},
                           {{"resetPosition", false}},
                           {out("position", 12.0f)},
                           {out("encoderinput_resetPosition", false)}},
                          {{{"encoderinput_velocity", -5}},
                           {{"resetPosition", true}},
                           {out("velocity", -5.0f)},
                           {out("encoderinput_resetPosition", true)}}});
}

TEST_F(DriveUnitsTest, MotorDebugWritesATraceForEachNewTimesValue) {
    using Times = orvek::core::Vector<std::uint32_t>;
    using Floats = orvek::core::Vector<float>;
    MotorDebugData trace;
    trace.motor = 2;
    trace.times = Times{0, 10, 20};
    trace.speedSetPoints = Floats{100, 100, 100};
    trace.speeds = Floats{0, 50, 90};
    trace.currents = Floats{0.1f, 0.4f, 0.3f};
    trace.controlPoints = Floats{10, 20, 15};
    const Values published{{"motor_debug_motor", 2},
                           {"motor_debug_times", trace.times},
                           {"motor_debug_speed_setpoints", trace.speedSetPoints},
                           {"motor_debug_speeds", trace.speeds},
                           {"motor_debug_currents", trace.currents},
                           {"motor_debug_control_points", trace.controlPoints}};
    // The third step sets only times and speeds, so the other trace values stay as the first step
    // published them.
    MotorDebugData foreign = trace;
    foreign.speeds = Floats();  // a value of another element type reads as an empty vector
    // numMotorDebug rises by one each step, and the state variable "motor" goes to
    // motor_debug_motor_set every step. A trace is written only in steps that set
    // motor_debug_times; the third step sets it again with the same content and still gets one.
    run("Motor Debug",
        {{published, {}, {out("data", trace)}, {state("numMotorDebug", 1u), state("motor_debug_motor_set", 2)}},
         {{}, {}, {}, {state("numMotorDebug", 2u), state("motor_debug_motor_set", 2)}},
         {{{"motor_debug_times", trace.times}, {"motor_debug_speeds", orvek::core::Vector<int>{1, 2}}},
          {},
          {out("data", foreign)},
          {state("numMotorDebug", 3u), state("motor_debug_motor_set", 2)}}},
        {{"motor", 2}});
}

}  // namespace
