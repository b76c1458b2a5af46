// The segment tracker's steps: the first choice by each rule of "init", following the nearest segment after it,
// pictures without segments, "restart", unknown rules, segments given as circles, and the marks it puts on its
// own copy of the picture.

#include <plugintest/Callbacks.h>

#include <plugin/simulation/Unit.h>

#include <orvek/core/image/Image.h>
#include <orvek/cv/Mat.h>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using orvek::core::Circle;
using orvek::core::Color;
using orvek::core::Line;
using orvek::core::Point;
using orvek::core::Roi;
using orvek::core::Variant;
using orvek::core::image::Image;
namespace image = orvek::core::image;

/// A square segment: its centre and its side (odd, so that the centre is a pixel).
struct Blob {
    Point centre;
    int side;
};

/// A black picture of 100 x 80 pixels with the blobs drawn in a colour.
Image picture(const std::vector<Blob>& blobs) {
    cv::Mat mat(80, 100, CV_8UC3, cv::Scalar::all(0));
    for (const Blob& blob : blobs) {
        const int half = blob.side / 2;
        cv::rectangle(mat, cv::Rect(blob.centre.x - half, blob.centre.y - half, blob.side, blob.side),
                      cv::Scalar(0, 140, 255), cv::FILLED);
    }
    return orvek::cv::fromMat(mat);
}

/// The outputs a step wrote, by name; "writes" lists the names in order.
struct Step {
    std::vector<std::string> writes;
    std::map<std::string, Variant> values;

    int number(const std::string& name) const { return values.at(name).toInt(); }
    Point point() const { return Point{number("x"), number("y")}; }
    Point velocity() const { return Point{number("vx"), number("vy")}; }
    const Image& output() const { return *values.at("output").get<Image>(); }
};

const std::vector<std::string> fullStep = {"output x",  "output y",           "output area",
                                           "output vx", "output vy",          "output numsegments",
                                           "output output"};

class SegmentTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        plugin::simulation::Interface* entered =
            plugintest::loadInterface(PLUGIN_MODULE_DIR, "blk_imageprocessing_segmenttracker_sim");
        ASSERT_NE(entered, nullptr);
        EXPECT_EQ(entered->getPluginInfo(),
                  plugin::plugin::PluginInfo("Orvek GmbH", "Imageprocessing", "not specified", -1, -1, -1, -1));
        EXPECT_EQ(entered->loadUnit("Orvek GmbH Segment Tracker", delegate), nullptr);
        unit.reset(entered->loadUnit("Orvek GmbH SegmentTracker", delegate));
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->behavior(), plugin::simulation::UnitBehavior_OnInputChange);
        vars.set(vars.inputs, "restart", false);
        vars.set(vars.inputs, "init", 0);
        vars.set(vars.inputs, "minarea", 0);
        unit->start();
    }

    Step step(const Image& input) {
        vars.set(vars.inputs, "input", input);
        unit->step();
        Step result;
        for (const auto& event : vars.take()) {
            result.writes.push_back(event.what);
            result.values[event.what.substr(event.what.find(' ') + 1)] = event.value;
        }
        return result;
    }

    plugintest::UnitVariables vars;
    plugin::simulation::UnitDelegate delegate{&vars};
    plugintest::Owned<plugin::simulation::Unit> unit;
};

// Four segments: the largest at the left, one at the bottom, one at the top right, a small one near the centre.
const std::vector<Blob> four = {{{20, 40}, 11}, {{60, 70}, 5}, {{90, 10}, 7}, {{52, 38}, 3}};

TEST_F(SegmentTrackerTest, EachRuleOfInitChoosesTheFirstSegment) {
    const struct {
        int init;
        Point chosen;
        int area;
        Point velocity;
    } cases[] = {
        {0, {20, 40}, 121, {0, 0}},  {1, {52, 38}, 9, {2, -2}}, {2, {60, 70}, 25, {0, 0}},
        {3, {90, 10}, 49, {0, 0}},   {4, {20, 40}, 121, {0, 0}}, {5, {90, 10}, 49, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.init);
        unit->start();
        vars.set(vars.inputs, "init", c.init);
        const Step first = step(picture(four));
        EXPECT_EQ(first.writes, fullStep);
        EXPECT_EQ(first.point(), c.chosen);
        EXPECT_EQ(first.number("area"), c.area);
        EXPECT_EQ(first.velocity(), c.velocity);
        EXPECT_EQ(first.number("numsegments"), 4);
    }
}

TEST_F(SegmentTrackerTest, AfterTheFirstChoiceTheNearestSegmentIsFollowed) {
    step(picture({{{20, 40}, 11}, {{80, 40}, 5}}));
    // The large segment moved right, a larger one appeared far away: the nearest wins, not the largest.
    const Step next = step(picture({{{80, 40}, 5}, {{27, 43}, 11}, {{90, 75}, 15}}));
    EXPECT_EQ(next.point(), (Point{27, 43}));
    EXPECT_EQ(next.velocity(), (Point{7, 3}));
    EXPECT_EQ(next.number("numsegments"), 3);

    // A picture without segments writes their number and the picture only, and the followed point stays.
    const Step empty = step(picture({}));
    EXPECT_EQ(empty.writes, (std::vector<std::string>{"output numsegments", "output output"}));
    EXPECT_EQ(empty.number("numsegments"), 0);
    const Step again = step(picture({{{30, 45}, 11}, {{5, 5}, 21}}));
    EXPECT_EQ(again.point(), (Point{30, 45}));
    EXPECT_EQ(again.velocity(), (Point{3, 2}));
}

TEST_F(SegmentTrackerTest, RestartHeldTrueChoosesByTheRuleInEveryStep) {
    vars.set(vars.inputs, "restart", true);
    EXPECT_EQ(step(picture({{{20, 40}, 11}, {{80, 40}, 5}})).point(), (Point{20, 40}));
    const Step second = step(picture({{{20, 40}, 3}, {{80, 40}, 9}}));
    EXPECT_EQ(second.point(), (Point{80, 40}));
    EXPECT_EQ(second.velocity(), (Point{0, 0}));
}

TEST_F(SegmentTrackerTest, AnUnknownRuleIsWrittenBackAsZeroAndTheNearestSegmentToTheRememberedPointIsTaken) {
    for (int init : {6, -1}) {
        SCOPED_TRACE(init);
        unit->start();
        vars.set(vars.inputs, "init", init);
        const Step first = step(picture({{{50, 50}, 11}, {{10, 10}, 3}}));
        // From (-1, -1), the start's "none followed".
        EXPECT_EQ(vars.inputs["init"], Variant(0));
        EXPECT_EQ(first.point(), (Point{10, 10}));
        EXPECT_EQ(first.velocity(), (Point{11, 11}));
    }
}

TEST_F(SegmentTrackerTest, ARuleThatNoSegmentMeetsFallsBackToTheNearestSegment) {
    // "Bottom" needs a centre below row 0.
    vars.set(vars.inputs, "init", 2);
    cv::Mat topRow(80, 100, CV_8UC1, cv::Scalar(0));
    topRow(cv::Rect(40, 0, 5, 1)).setTo(255);
    topRow(cv::Rect(2, 0, 3, 1)).setTo(255);
    const Step first = step(orvek::cv::fromMat(topRow));
    EXPECT_EQ(first.point(), (Point{3, 0}));
    EXPECT_EQ(first.velocity(), (Point{4, 1}));
}

TEST_F(SegmentTrackerTest, TheRegionOfInterestSetsTheStartOfImageCenterTopAndLeft) {
    Image framed = picture({{{20, 10}, 3}, {{45, 30}, 3}, {{70, 60}, 3}});
    framed.setRoi(Roi{10, 5, 50, 30});
    vars.set(vars.inputs, "init", 1);
    // The centre of a 50 x 30 region: (25, 15).
    const Step centred = step(framed);
    EXPECT_EQ(centred.point(), (Point{20, 10}));
    EXPECT_EQ(centred.velocity(), (Point{-5, -5}));

    // "Top" starts from the region's height: only centres above row 30 qualify.
    unit->start();
    vars.set(vars.inputs, "init", 3);
    Image lower = picture({{{70, 60}, 3}, {{45, 32}, 3}});
    lower.setRoi(Roi{0, 0, 50, 30});
    EXPECT_EQ(step(lower).point(), (Point{45, 32}));
}

TEST_F(SegmentTrackerTest, EqualDistancesKeepTheEarlierSegment) {
    vars.set(vars.inputs, "init", 1);
    Image picture100(100, 80, 3);
    image::addCircle(picture100, Circle{{40, 40}, 4, Color::blue});
    image::addCircle(picture100, Circle{{60, 40}, 4, Color::green});
    EXPECT_EQ(step(picture100).point(), (Point{40, 40}));
}

TEST_F(SegmentTrackerTest, CirclesThatThePictureCarriesAreItsSegmentsExceptRedOnes) {
    vars.set(vars.inputs, "minarea", 50);
    Image input = picture({{{50, 40}, 31}});  // pixels are not looked at when circles are carried
    image::addCircle(input, Circle{{10, 10}, 10.0f, Color::red});
    image::addCircle(input, Circle{{30, 30}, 4.0f, Color::blue});   // 50.27 pixels
    image::addCircle(input, Circle{{70, 20}, 3.9f, Color::green});  // 47.78 pixels: too small
    image::addCircle(input, Circle{{80, 60}, 6.0f, Color::blue});   // 113.1 pixels
    const Step first = step(input);
    EXPECT_EQ(first.number("numsegments"), 2);
    EXPECT_EQ(first.point(), (Point{80, 60}));
    EXPECT_EQ(first.number("area"), 113);

    // The marks of the unit's own output, fed back, give the same segments: the red ones are left out.
    vars.set(vars.inputs, "minarea", 0);
    const Step fedBack = step(first.output());
    EXPECT_EQ(fedBack.number("numsegments"), 1);
    EXPECT_EQ(fedBack.point(), (Point{30, 30}));
}

TEST_F(SegmentTrackerTest, TheOutputCarriesACrossAndACirclePerSegmentOnItsOwnCopy) {
    Image input = picture({{{20, 40}, 11}, {{80, 40}, 5}});
    image::addLine(input, Line{{0, 0}, {9, 9}, Color::green});
    const Step result = step(input);
    const Image& output = result.output();
    EXPECT_EQ(image::getLines(output),
              (orvek::core::Vector<Line>{{{15, 40}, {25, 40}, Color::red}, {{20, 35}, {20, 45}, Color::red}}));
    // Radii: the square root of area / pi, truncated: 121 pixels give 6, 25 give 2.
    EXPECT_EQ(image::getCircles(output), (orvek::core::Vector<Circle>{{{20, 40}, 6.0f, Color::red},
                                                                     {{80, 40}, 2.0f, Color::blue}}));
    EXPECT_TRUE(output.sharesPixelsWith(input));
    // The value that other units read is as it came.
    const Image& seen = *vars.inputs["input"].get<Image>();
    EXPECT_EQ(image::getLines(seen), (orvek::core::Vector<Line>{{{0, 0}, {9, 9}, Color::green}}));
    EXPECT_FALSE(seen.hasCircles());

    // Without segments the output keeps no marks at all.
    Image marked = picture({});
    image::addCircle(marked, Circle{{5, 5}, 1.0f, Color::red});
    image::addLine(marked, Line{});
    const Step none = step(marked);
    EXPECT_FALSE(none.output().hasCircles());
    EXPECT_FALSE(none.output().hasLines());
}

TEST_F(SegmentTrackerTest, TheMinimumAreaLeavesSmallerRegionsOut) {
    vars.set(vars.inputs, "minarea", 25);
    const Step result = step(picture({{{20, 40}, 3}, {{50, 40}, 5}, {{80, 40}, 7}}));
    EXPECT_EQ(result.number("numsegments"), 2);
    EXPECT_EQ(result.point(), (Point{80, 40}));
}

} // namespace
