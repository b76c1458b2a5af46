// The laser-scan scenes and their view: the valid readings of a scan become dots around the scanner (ahead is up,
// left is left), the scene's rectangle covers the whole scan so that fitting shows it, the analysis window and the
// distance found follow their angles; and text lists cross between the robot's values and Qt unchanged.

#include "Application.h"
#include "Screens.h"

#include <orvek/qt/Convert.h>
#include <orvek/qt/laserrangefinder/AnalysisScene.h>
#include <orvek/qt/laserrangefinder/Scene.h>
#include <orvek/qt/laserrangefinder/View.h>

#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>
#include <limits>

using orvek::core::LaserScanMessage;
using orvek::qt::laserrangefinder::AnalysisScene;
using orvek::qt::laserrangefinder::Scene;
using RangeFinderView = orvek::qt::laserrangefinder::View;

namespace {

// The scan angles below are multiples of this value in radians.
constexpr double pi = 3.14159265358979;

class LaserRangeFinderViewTest : public ::testing::Test {
protected:
    void SetUp() override { orvek_qt_test::application(); }
};

/// A scan from -90 to +90 degrees in steps of 45 degrees with the given ranges, valid from 0.1 to 4 m.
LaserScanMessage scan(std::initializer_list<float> ranges) {
    LaserScanMessage message;
    message.angle_min = static_cast<float>(-pi / 2);
    message.angle_max = static_cast<float>(pi / 2);
    // Steps of a quarter turn divided by two give five readings: -90, -45, 0, +45 and +90 degrees,
    // one for each range given.
    message.angle_increment = static_cast<float>(pi / 4);
    message.range_min = 0.1f;
    message.range_max = 4.0f;
    for (float range : ranges)
        message.ranges.push_back(range);
    return message;
}

// The tolerance is 0.01 scene units, and `where` names the reading when the check fails.
void expectNear(const QPointF& actual, const QPointF& expected, const char* where) {
    EXPECT_NEAR(actual.x(), expected.x(), 0.01) << where;
    EXPECT_NEAR(actual.y(), expected.y(), 0.01) << where;
}

TEST_F(LaserRangeFinderViewTest, ValidReadingsBecomeDotsAroundTheScannerAheadUp) {
    Scene scene;
    EXPECT_TRUE(scene.points().isEmpty()) << "the empty scan";
    // A metre is 100 scene units, so the empty scene spans one metre around the scanner.
    EXPECT_EQ(scene.sceneRect(), QRectF(-100, -100, 200, 200)) << "at least one metre";

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 1.0 at -90 degrees and 2.0 ahead are valid; 0.05 is under range_min, NaN is no number and
    // 5.0 is over range_max, so only two dots remain.
    scene.setScan(scan({1.0f, 0.05f, 2.0f, nan, 5.0f}));
    ASSERT_EQ(scene.points().size(), 2) << "too near, no number and too far are left out";
    expectNear(scene.points()[0], QPointF(100, 0), "-90 degrees lies to the right");
    // Scene y grows downwards, so ahead, 2 m = 200 units, is negative y.
    expectNear(scene.points()[1], QPointF(0, -200), "0 degrees lies ahead, up");
    // range_max 4 m gives 400 units on every side.
    EXPECT_EQ(scene.sceneRect(), QRectF(-400, -400, 800, 800)) << "the maximum range";

    LaserScanMessage open = scan({1.0f, 1.0f, 1.0f, 1.0f, 7.5f});
    // A range_max of 0 is taken as no upper limit.
    open.range_max = 0;
    scene.setScan(open);
    EXPECT_EQ(scene.points().size(), 5) << "without a maximum range every positive reading counts";
    expectNear(scene.points()[4], QPointF(-750, 0), "+90 degrees lies to the left");
    // The farthest reading, 7.5 m, is rounded up to 8 whole metres, giving 800 units.
    EXPECT_EQ(scene.sceneRect(), QRectF(-800, -800, 1600, 1600)) << "the farthest reading, in whole metres";
}

TEST_F(LaserRangeFinderViewTest, TheAnalysisWindowAndTheDistanceFollowTheirAngles) {
    AnalysisScene scene;
    scene.setScan(scan({1.0f, 1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(scene.windowShape().isEmpty()) << "no opening, no window";
    EXPECT_TRUE(scene.distanceShape().isEmpty());

    scene.setAngle(90);
    // A 60-degree window around 90 degrees spans 60 to 120 degrees, so it reaches neither ahead
    // nor the right.
    scene.setOpeningAngle(60);
    scene.setDistance(1.5f);
    const QPainterPath window = scene.windowShape();
    EXPECT_TRUE(window.contains(QPointF(-200, -10))) << "to the left";
    EXPECT_FALSE(window.contains(QPointF(200, -10))) << "not to the right";
    EXPECT_FALSE(window.contains(QPointF(0, -200))) << "not ahead: the window is 60 degrees wide";
    const QRectF arc = scene.distanceShape().boundingRect();
    EXPECT_NEAR(arc.left(), -150, 0.5) << "the arc lies 1.5 m out";
    // The 60-degree arc at 150 units reaches x = -150 and, 30 degrees off its centre, about -150 *
    // cos 30° = -130, which is left of -120.
    EXPECT_LT(arc.right(), -120);

    scene.setDistance(0);
    EXPECT_TRUE(scene.distanceShape().isEmpty());
    // An opening beyond a full turn gives a whole circle, which includes the point behind the
    // scanner.
    scene.setOpeningAngle(720);
    EXPECT_TRUE(scene.windowShape().contains(QPointF(0, 300))) << "the full circle";

    RangeFinderView view(&scene);
    view.resize(300, 300);
    view.resetMatrix();
    EXPECT_DOUBLE_EQ(view.currentScale(), 1.0);
    view.fit();
    // The 4 m scan gives an 800-unit scene, more than the 300-pixel view, so fitting shrinks it.
    EXPECT_LT(view.currentScale(), 1.0) << "the 4 m circle does not fit at the original size";
    orvek_qt_test::screenshot(view, QStringLiteral("laserrangefinder_analysis_view"));
}

TEST_F(LaserRangeFinderViewTest, TextListsCrossBetweenTheRobotsValuesAndQtUnchanged) {
    // The list holds an address, an empty text and non-ASCII UTF-8 bytes, so the round trip checks
    // that both kinds survive.
    const orvek::core::StringList robot{"10.0.0.1:9720", "", "m\xC3\xBCller"};
    const QStringList texts = orvek::qt::convert(robot);
    EXPECT_EQ(texts, (QStringList{"10.0.0.1:9720", "", QString::fromUtf8("m\xC3\xBCller")}));
    EXPECT_EQ(orvek::qt::convert(texts), robot);
    // An empty list converts to an empty list.
    EXPECT_TRUE(orvek::qt::convert(QStringList()).empty());
}

} // namespace
