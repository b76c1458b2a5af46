// The laser range finder units: the scanner unit and the header unit report each new scan once; the analysis finds
// the nearest valid range in an angular window of a scan, cut at the scan's ends, with a window of one reading and
// a full circle of opening giving what they cover.

#include "RobotUnitTest.h"

#include <orvek/core/LaserScanMessage.h>

#include <cmath>
#include <string>

namespace {

using namespace robottest;
using orvek::core::LaserScanMessage;

/// Nine readings from -1 to 1 rad in steps of 0.25 rad, the nearest (1.5 m) straight ahead.
LaserScanMessage scan(std::uint32_t seq) {
    // Nine readings from -1 to 1 rad in steps of 0.25 rad lie near -57.3, -43.0, -28.6, -14.3, 0,
    // 14.3, 28.6, 43.0 and 57.3 degrees, one for each range below; the analysis cases are traced
    // on these angles.
    LaserScanMessage scan;
    scan.seq = seq;
    // The stamp follows the sequence number, so scan(3) carries the stamp 103 that the header test
    // expects.
    scan.stamp = 100 + seq;
    scan.frame_id = "laser0";
    scan.angle_min = -1.0f;
    scan.angle_max = 1.0f;
    scan.angle_increment = 0.25f;
    scan.time_increment = 0.001f;
    scan.scan_time = 0.1f;
    // The analysis tests lean on these bounds: a range of 0.1 is left out there, while 5.6 still
    // counts.
    scan.range_min = 0.1f;
    scan.range_max = 5.6f;
    scan.ranges = {5, 4, 3, 2, 1.5f, 2, 3, 4, 5};
    // Two intensities against nine ranges, so the header unit's two counts come out different.
    scan.intensities = {1, 2};
    return scan;
}

using LaserUnitsTest = RobotUnitTest;

TEST_F(LaserUnitsTest, AScannerUnitAsksForItsScannerOnceAndWritesEachNewScan) {
    const auto robot = build("Laser Rangefinder", {{"address", 1}});
    ASSERT_TRUE(robot);
    // Building the unit already counts the scanner at the device, before start.
    EXPECT_EQ(robot->device.take(), Events{state("numLaserRangeFinders1", 1u)});
    robot->unit->start();
    // After start, sequence number 0 counts as already seen, so a scan carrying it writes nothing.
    robot->step({{{"scan1", scan(0)}}, {}, {}, {}}, "sequence number 0 after start");
    robot->step({{{"scan1", scan(7)}}, {}, {out("scan", scan(7))}, {}}, "a new scan");
    LaserScanMessage changed = scan(7);
    changed.ranges = {1, 1};
    // Only the sequence number tells a new scan: changed ranges under the same number 7 write
    // nothing.
    robot->step({{{"scan1", changed}}, {}, {}, {}}, "other ranges, the same sequence number");
    // A value that holds no scan writes an empty message, and the scan after it is new again.
    robot->step({{{"scan1", 42}}, {}, {out("scan", LaserScanMessage())}, {}}, "no scan: the empty one");
    robot->step({{{"scan1", scan(8)}}, {}, {out("scan", scan(8))}, {}}, "the next scan");
}

TEST_F(LaserUnitsTest, TheHeaderOfEachNewScanGoesToTwelveOutputs) {
    run("Laser Rangefinder Info",
        {{{{"scan0", scan(3)}},
          {},
          {out("seq", 3u), out("stamp", 103u), out("frame_id", std::string("laser0")), out("angle_min", -1.0f),
           out("angle_max", 1.0f), out("angle_increment", 0.25f), out("time_increment", 0.001f),
           out("scan_time", 0.1f), out("range_min", 0.1f), out("range_max", 5.6f), out("num_ranges", 9),
           out("num_intensities", 2)},
          {}},
         {{{"scan0", scan(3)}}, {}, {}, {}}},
        {{"address", 0}});
}

class AnalysisTest : public RobotUnitTest {
protected:
    /// The distance the analysis writes for the scan and the window (degrees); NaN when it writes none.
    static float distance(const LaserScanMessage& scan, float angle, float opening) {
        const auto robot = build("Laser Rangefinder Analysis");
        if (!robot)
            return NAN;
        robot->unit->start();
        robot->vars.inputs["rangedata"] = Variant(scan);
        robot->vars.inputs["angle"] = Variant(angle);
        robot->vars.inputs["opening_angle"] = Variant(opening);
        robot->unit->step();
        const Events written = robot->vars.take();
        // If anything other than exactly one float written as the distance comes out, the case
        // fails; the NaN returned then never equals an expected distance.
        if (written.size() != 1 || written[0].what != "output distance" || !written[0].value.is<float>()) {
            ADD_FAILURE() << "wrote " << ::testing::PrintToString(written);
            return NAN;
        }
        return written[0].value.toFloat();
    }
};

// Traced on the nine readings: angle -30 with opening 40 spans -50 to -10 degrees and holds 4, 3
// and 2 m, so 2. Angle 50 with 40 spans 30 to 70 and holds only the readings near 43 and 57
// degrees, so 4. Angle 5.73 with 2 spans 4.73 to 6.73 and holds no reading, so 0.
TEST_F(AnalysisTest, TheNearestValidRangeInTheWindowIsTheDistance) {
    const struct {
        const char* what;
        float angle, opening, distance;
    } cases[] = {
        {"45 degrees either side", 0, 90, 1.5f},
        {"to the right only", -30, 40, 2.0f},
        {"a full circle covers the whole scan", 30, 360, 1.5f},
        {"more than a full circle too", 30, 500, 1.5f},
        {"a window of one reading gives it", 0, 10, 1.5f},
        {"a window between two readings", 5.73f, 2, 0.0f},
        {"cut at the scan's end", 50, 40, 4.0f},
        {"wholly outside the scan", 120, 20, 0.0f},
        {"an angle beyond a half turn counts the other way", 360, 90, 1.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(distance(scan(1), c.angle, c.opening), c.distance) << c.what;
}

TEST_F(AnalysisTest, RangesOutsideTheValidRangeAreLeftOutAndScansWithoutReadingsGiveZero) {
    LaserScanMessage invalid = scan(1);
    // Over the whole circle only the two 5.6 readings count, so the nearest is 5.6.
    invalid.ranges = {0.1f, 5.6f, 7, 0.1f, 0.05f, 5.6f, 9, 6, 0.1f};
    EXPECT_FLOAT_EQ(distance(invalid, 0, 360), 5.6f);
    LaserScanMessage empty = scan(1);
    // With no ranges, with no scan at all, or with no step between readings, the distance is 0.
    empty.ranges = {};
    EXPECT_FLOAT_EQ(distance(empty, 0, 90), 0.0f);
    EXPECT_FLOAT_EQ(distance(LaserScanMessage(), 0, 90), 0.0f) << "a value without a scan";
    LaserScanMessage flat = scan(1);
    flat.angle_increment = 0;
    EXPECT_FLOAT_EQ(distance(flat, 0, 90), 0.0f) << "no step between readings";
}

TEST_F(AnalysisTest, ItEvaluatesAtANewScanOrANewAngleValue) {
    const auto robot = run("Laser Rangefinder Analysis",
                           {{{}, {{"rangedata", scan(1)}, {"angle", 0.0f}, {"opening_angle", 90.0f}},
                             {out("distance", 1.5f)}, {}}});
    ASSERT_TRUE(robot);
    robot->step({{}, {}, {}, {}}, "nothing new");
    LaserScanMessage nearer = scan(1);
    nearer.ranges = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The ranges change but the sequence number does not, so nothing is evaluated.
    robot->step({{}, {{"rangedata", nearer}}, {}, {}}, "other ranges under the same sequence number");
    // Setting the angle again, even to the same 0, evaluates the ranges held from the last input,
    // all 1 m.
    robot->step({{}, {{"angle", 0.0f}}, {out("distance", 1.0f)}, {}}, "the same angle as a new value");
    robot->step({{}, {{"rangedata", scan(2)}}, {out("distance", 1.5f)}, {}}, "a new scan");
}

} // namespace
