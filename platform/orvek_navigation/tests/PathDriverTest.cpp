// The path driver on its own: its curves, the turn angles of a path, the rise and reset of the coupling factors,
// and a robot that moves as the set-points say (a point with a heading, integrated per cycle) driven along paths
// until the driver reports the end.

#include <orvek/navigation/PathDriver.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using orvek::core::PointF;
using orvek::navigation::PathDriver;
using orvek::navigation::Pose;
using Curve = PathDriver::Curve;
using Path = PathDriver::Path;

constexpr float pi = 3.1415927f;

/// Curves with which a robot drives up to 300 mm/s and turns up to 90 deg/s.
void configure(PathDriver& driver) {
    driver.set_v_dphi_vector(Curve{{0, 300}, {15, 300}, {60, 0}, {180, 0}});
    driver.set_omega_dphi_vector(Curve{{0, 0}, {15, 90}, {180, 90}});
    driver.set_v_dn_vector(Curve{{0, 100}, {500, 300}});
    driver.set_v_alpha_vector(Curve{{0, 300}, {90, 50}, {180, 0}});
    driver.set_v_d_vector(Curve{{0, 0}, {150, 300}});
    driver.set_dp_alpha_vector(Curve{{0, 50}, {180, 10}});
    driver.set_dp_dn_vector(Curve{{0, 10}, {1000, 100}});
    driver.v_cc = {200.0f, 0.2f, 1.0f, 45.0f * pi / 180.0f, 0.3f};
    driver.omega_cc = {0.0f, 0.0f, 1.0f, pi, 0.0f};
}

/// Moves the pose by the set-points for one cycle of 10 ms.
Pose moved(const Pose& pose, const PathDriver& driver) {
    const float dt = 0.01f;
    const float heading = pose.orientation() + driver.omega() * pi / 180.0f * dt;
    return Pose(pose.x() + driver.velocity() * std::cos(heading) * dt,
                pose.y() + driver.velocity() * std::sin(heading) * dt, heading);
}

/// The distance from a point to the segment from a to b.
float distanceToSegment(const Pose& p, const Pose& a, const Pose& b) {
    const float dx = b.x() - a.x();
    const float dy = b.y() - a.y();
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2 : 0;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

TEST(PathDriverTest, ACurveIsLinearBetweenItsPointsAndConstantBeyondThem) {
    const Curve curve{{0, 100}, {30, 100}, {90, 0}};
    const struct {
        float x;
        float y;
    } cases[] = {{-5, 100}, {0, 100}, {15, 100}, {30, 100}, {60, 50}, {90, 0}, {200, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PathDriver::evaluate(curve, c.x), c.y) << c.x;
    EXPECT_EQ(PathDriver::evaluate(Curve(), 3), 0.0f);
    EXPECT_EQ(PathDriver::evaluate(Curve{{10, 7}}, -100), 7.0f);
    EXPECT_EQ(PathDriver::evaluate(Curve{{10, 7}}, 100), 7.0f);

    // A curve given out of order counts in the order of its x values: 60 degrees off gives half the velocity.
    PathDriver driver;
    configure(driver);
    driver.set_v_dphi_vector(Curve{{90, 0}, {0, 100}, {30, 100}});
    driver.v_cc = {0.0f, 1.0f, 1.0f, pi, 1.0f};
    driver.setActualPose(Pose(0, 0, 60.0f * pi / 180.0f));
    driver.start(Path{Pose(5000, 0)});
    driver.update();
    EXPECT_NEAR(driver.velocity(), 50.0f, 1e-3f);
}

TEST(PathDriverTest, TheTurnAtAWayPointIsTheAngleBetweenItsSegments) {
    PathDriver driver;
    driver.start(Path{Pose(0, 0), Pose(100, 0), Pose(200, 0), Pose(200, 100), Pose(100, 100), Pose(100, 100),
                      Pose(0, 200)});
    const float expected[] = {0, 0, pi / 2, pi / 2, 0, 0, pi};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(driver.alpha(i), expected[i], 1e-6f) << i;
    EXPECT_EQ(driver.alpha(-1), 0.0f);
    EXPECT_EQ(driver.alpha(7), 0.0f);

    driver.start(Path{Pose(0, 0), Pose(100, 0), Pose(0, 0)});
    EXPECT_NEAR(driver.alpha(1), pi, 1e-6f);
    EXPECT_FLOAT_EQ(driver.dn(), 100.0f);

    // The way to the first way point comes from where the robot stands at the start.
    driver.setActualPose(Pose(-100, 100, 0));
    driver.start(Path{Pose(0, 0), Pose(100, 0)});
    EXPECT_NEAR(driver.alpha(0), pi / 4, 1e-6f);
    driver.setActualPose(Pose(0, 0, 0));
    driver.start(Path{Pose(0, 0), Pose(100, 0)});
    EXPECT_EQ(driver.alpha(0), 0.0f);
}

TEST(PathDriverTest, ACouplingFactorRisesOverItsRiseTimeAndFallsBackWhenTheHeadingIsFarOff) {
    PathDriver driver;
    configure(driver);
    driver.v_cc = {100.0f, 0.0f, 1.0f, 45.0f * pi / 180.0f, 0.25f};
    driver.setActualPose(Pose(0, 0, 0));
    driver.start(Path{Pose(0, 0), Pose(5000, 0)});
    EXPECT_EQ(driver.cc_velocity(), 0.0f);
    // 100 ms at 10 ms per update: a tenth per update.
    for (int i = 1; i <= 12; ++i) {
        driver.update();
        EXPECT_NEAR(driver.cc_velocity(), std::fmin(1.0f, 0.1f * i), 1e-5f) << i;
    }
    EXPECT_FLOAT_EQ(driver.velocity(), 300.0f);

    // Facing away from the target: reset to 0.25, then rising again.
    driver.setActualPose(Pose(0, 0, pi));
    driver.update();
    EXPECT_NEAR(driver.cc_velocity(), 0.35f, 1e-5f);
    EXPECT_NEAR(std::fabs(driver.dphi()), pi, 1e-6f);
    EXPECT_EQ(driver.velocity(), 0.0f) << "v_dphi is 0 beyond 60 degrees";
    EXPECT_FLOAT_EQ(std::fabs(driver.omega()), 90.0f);

    // A rise time of 0 puts the factor at the upper bound at once; bounds the wrong way round are swapped.
    driver.omega_cc = {0.0f, 0.8f, 0.4f, pi, 0.0f};
    driver.start(Path{Pose(0, 0), Pose(5000, 0)});
    EXPECT_FLOAT_EQ(driver.cc_omega(), 0.4f);
    driver.update();
    EXPECT_FLOAT_EQ(driver.cc_omega(), 0.8f);
}

TEST(PathDriverTest, TheAngularVelocityTurnsTowardsTheTarget) {
    PathDriver driver;
    configure(driver);
    driver.setActualPose(Pose(0, 0, 0));
    driver.start(Path{Pose(1000, 1000)});
    driver.update();
    EXPECT_NEAR(driver.dphi(), pi / 4, 1e-6f);
    EXPECT_GT(driver.omega(), 0.0f) << "left, counter-clockwise";
    driver.start(Path{Pose(1000, -1000)});
    driver.update();
    EXPECT_LT(driver.omega(), 0.0f);
}

/// A robot at the start of each path follows it to its end: every way point is taken in order, the robot stays
/// near the path, stops within the switch distance of the last way point, and stands still from then on.
TEST(PathDriverTest, ARobotFollowsThePathAndStopsAtItsEnd) {
    const struct {
        const char* name;
        Pose start;
        Path path;
        float corridor;  // how far the robot may stray from the path's segments
    } cases[] = {
        {"straight", Pose(0, 0, 0), Path{Pose(0, 0), Pose(2000, 0)}, 1},
        {"square", Pose(0, 0, 0), Path{Pose(0, 0), Pose(1000, 0), Pose(1000, 1000), Pose(0, 1000), Pose(0, 0)}, 25},
        {"zigzag", Pose(0, 0, pi / 2),
         Path{Pose(0, 0), Pose(500, 300), Pose(1000, -300), Pose(1500, 300), Pose(2000, 0)}, 50},
        {"back", Pose(0, 0, 0), Path{Pose(800, 0), Pose(0, 0)}, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PathDriver driver;
        configure(driver);
        Pose robot = c.start;
        driver.setActualPose(robot);
        driver.start(c.path);
        EXPECT_FALSE(driver.positionReached());
        EXPECT_EQ(driver.completePath(), c.path);

        int index = 0;
        int cycles = 0;
        float stray = 0;
        for (; cycles < 10000 && !driver.positionReached(); ++cycles) {
            driver.setActualPose(robot);
            driver.update();
            EXPECT_GE(driver.wayPointIndex(), index);
            index = driver.wayPointIndex();
            robot = moved(robot, driver);
            float nearest = 1e9f;
            for (std::size_t i = 1; i < c.path.size(); ++i)
                nearest = std::fmin(nearest, distanceToSegment(robot, c.path[i - 1], c.path[i]));
            stray = std::fmax(stray, nearest);
        }
        ASSERT_TRUE(driver.positionReached()) << "after " << cycles << " cycles at " << robot.x() << ", " << robot.y();
        EXPECT_EQ(driver.wayPointIndex(), static_cast<int>(c.path.size()) - 1);
        EXPECT_LE(stray, c.corridor);
        const Pose& end = c.path[c.path.size() - 1];
        EXPECT_LE(std::hypot(robot.x() - end.x(), robot.y() - end.y()), driver.dp() + 1e-3f);
        EXPECT_TRUE(driver.nextWayPoint().isNull());
        EXPECT_EQ(driver.target(), end);

        for (int i = 0; i < 3; ++i) {
            driver.setActualPose(Pose(robot.x() + 500, robot.y(), 0));
            driver.update();
            EXPECT_TRUE(driver.positionReached());
            EXPECT_EQ(driver.velocity(), 0.0f);
            EXPECT_EQ(driver.omega(), 0.0f);
        }
    }
}

TEST(PathDriverTest, WithoutAPathOrAPositionTheRobotStandsStill) {
    PathDriver driver;
    configure(driver);
    driver.setActualPose(Pose(0, 0, 0));
    driver.start(Path());
    driver.update();
    EXPECT_TRUE(driver.positionReached());
    EXPECT_EQ(driver.velocity(), 0.0f);
    EXPECT_TRUE(driver.target().isNull());
    EXPECT_TRUE(driver.nextWayPoint().isNull());

    driver.setActualPose(Pose());
    driver.start(Path{Pose(0, 0), Pose(1000, 0)});
    driver.update();
    EXPECT_FALSE(driver.positionReached());
    EXPECT_EQ(driver.velocity(), 0.0f);
    EXPECT_EQ(driver.omega(), 0.0f);
    EXPECT_EQ(driver.target(), Pose(0, 0));
    EXPECT_EQ(driver.nextWayPoint(), Pose(1000, 0));
}

} // namespace
