// The servo arm units against readings and limits records as the arm sub-device publishes them: which records and
// axes they report, the set-points they write, and how the position selector chooses a stored position and checks
// it against the limits and the arm's position.

#include "RobotUnitTest.h"

#include <orvek/core/Vector.h>
#include <orvek/vantro/api2/GrapplerReadings.h>

namespace {

using namespace robottest;
using orvek::vantro::api2::GrapplerReadings;
using orvek::vantro::api2::QtGrapplerReadings;
using Floats = orvek::core::Vector<float>;

/// A record of `axes` axes with that sequence number: axis i at position 10 × (i + 1), speed i, error code i,
/// limits -90 and 90.
QtGrapplerReadings record(unsigned int axes, unsigned int sequence) {
    GrapplerReadings readings;
    readings.numServosFound = axes;
    readings.sequenceNumber = sequence;
    readings.isValid = true;
    for (unsigned int i = 0; i < axes; ++i) {
        readings.positions[i] = 10.0f * (i + 1);
        readings.speeds[i] = static_cast<float>(i);
        readings.errors[i] = static_cast<int>(i);
        readings.cwAxesLimits[i] = -90.0f;
        readings.ccwAxesLimits[i] = 90.0f;
    }
    return QtGrapplerReadings(readings);
}

/// The record with axis `axis` at `position`.
QtGrapplerReadings moved(QtGrapplerReadings readings, unsigned int axis, float position) {
    readings.mutableReadings().positions[axis] = position;
    return readings;
}

using ArmUnitsTest = RobotUnitTest;

TEST_F(ArmUnitsTest, TheAxesCountIsWrittenWhenItChanges) {
    run("Arm Axes Count", {{{{"num_axes_found", 0u}}, {}, {}, {}},
                           {{{"num_axes_found", 3u}}, {}, {out("num_axes", 3)}, {}},
                           {{}, {}, {}, {}}});
}

TEST_F(ArmUnitsTest, AnAxisReaderReportsEachNewRecordOfItsAxis) {
    run("Arm Axis Reader",
        {{{{"manipulator_readings", record(3, 1)}, {"manipulator_limits", record(3, 1)}},
          {},
          {out("currentPosition", 30.0f), out("currentSpeed", 2.0f), out("error", 2), out("cwLimit", -90.0f),
           out("ccwLimit", 90.0f)},
          {}},
         {{{"manipulator_readings", record(3, 1)}}, {}, {}, {}},
         {{{"manipulator_readings", moved(record(3, 2), 2, 35.0f)}},
          {},
          {out("currentPosition", 35.0f), out("currentSpeed", 2.0f), out("error", 2)},
          {}},
         {{{"manipulator_limits", record(3, 2)}}, {}, {out("cwLimit", -90.0f), out("ccwLimit", 90.0f)}, {}}},
        {{"address", 2}});
    // An axis the arm lacks: nothing, however often the records change.
    run("Arm Axis Reader",
        {{{{"manipulator_readings", record(3, 1)}, {"manipulator_limits", record(3, 1)}}, {}, {}, {}},
         {{{"manipulator_readings", record(3, 2)}, {"manipulator_limits", record(3, 2)}}, {}, {}, {}}},
        {{"address", 3}});
    // Values that hold no record count as records without axes.
    run("Arm Axis Reader", {{{{"manipulator_readings", 5}, {"manipulator_limits", Floats{1, 2}}}, {}, {}, {}}},
        {{"address", 0}});
}

TEST_F(ArmUnitsTest, AnAxisWriterSetsNoNegativeSetPointsAndStopsItsAxisAtTheEnd) {
    const auto robot = run("Arm Axis Writer",
                           {{{},
                             {{"position_set_point", -10.0f}, {"speed_set_point", 20.0f}},
                             {},
                             {out("axis4_setpos", 0.0f), out("axis4_setspeed", 20.0f)}},
                            {{},
                             {{"position_set_point", 45.5f}, {"speed_set_point", -1.0f}},
                             {},
                             {out("axis4_setpos", 45.5f), out("axis4_setspeed", 0.0f)}}},
                           {{"address", 4}});
    ASSERT_TRUE(robot);
    robot->unit->stop();
    EXPECT_EQ(robot->device.take(), Events{out("axis4_setspeed", 0)});
}

class PositionSelectorTest : public RobotUnitTest {
protected:
    void SetUp() override {
        robot_ = build("Arm Position Selector");
        ASSERT_TRUE(robot_);
        auto& config = robot_->device.config;
        config["num_pos"] = Variant(3);
        config["pos0_name"] = Variant(std::string("home"));
        config["pos0"] = Variant(Floats{10, 5, 20, 5, 30, 5});
        config["pos1_name"] = Variant(std::string("grip"));
        config["pos1"] = Variant(Floats{15, 5, 20, 5, 40, 5});
        config["pos2_name"] = Variant(std::string("grip"));
        // Axis 0 below its clockwise limit.
        config["pos2"] = Variant(Floats{-95, 5, 20, 5, 30, 5});
        robot_->device.inputs["num_axes_found"] = Variant(3u);
        robot_->device.inputs["manipulator_limits"] = Variant(record(3, 1));
        for (int i = 0; i < 9; ++i)
            robot_->vars.inputs["axis" + std::to_string(i) + "_delta"] = Variant(2.0f);
        robot_->unit->start();
    }

    /// Sets the inputs "name" and "index" (new values) and steps; gives what the unit wrote to itself.
    Events choose(const std::string& name, int index) {
        robot_->vars.inputs["name"] = Variant(name);
        robot_->vars.inputs["index"] = Variant(index);
        return step();
    }
    Events step() {
        robot_->unit->step();
        return robot_->vars.take();
    }
    Variant selected() const { return robot_->device.outputs["select_pos"]; }

    std::unique_ptr<RobotUnit> robot_;
};

TEST_F(PositionSelectorTest, APositionIsChosenByNameOrByItsNumberFromOne) {
    const struct {
        const char* name;
        int index;
        int selected;
        bool breached;
    } cases[] = {{"grip", 1, 1, false}, {"home", 3, 0, false}, {"", 3, 2, true},      {"", 1, 0, false},
                 {"", 0, -1, false},    {"", -4, -1, false},   {"gone", 1, -1, false}};
    for (const auto& c : cases) {
        const Events written = choose(c.name, c.index);
        EXPECT_EQ(selected(), Variant(c.selected)) << c.name << ' ' << c.index;
        EXPECT_EQ(written, Events{out("limits_breached", c.breached)}) << c.name << ' ' << c.index;
    }
    // No new input value, no new choice.
    EXPECT_EQ(step(), Events());
    robot_->unit->stop();
    EXPECT_EQ(selected(), Variant(-1));
}

TEST_F(PositionSelectorTest, ThePositionIsReachedWhenEveryAxisIsWithinItsDeltaAtANewRecord) {
    choose("home", 0);
    auto& readings = robot_->device.inputs["manipulator_readings"];
    readings = Variant(moved(record(3, 1), 2, 33.0f));  // axis 2 three degrees off
    EXPECT_EQ(step(), Events{out("position_reached", false)});
    EXPECT_EQ(step(), Events()) << "no new record, nothing written";
    readings = Variant(moved(record(3, 2), 2, 31.5f));
    EXPECT_EQ(step(), Events{out("position_reached", true)});
    // A wider tolerance on axis 2.
    robot_->vars.inputs["axis2_delta"] = Variant(5.0f);
    readings = Variant(moved(record(3, 3), 2, 34.0f));
    EXPECT_EQ(step(), Events{out("position_reached", true)});
}

TEST_F(PositionSelectorTest, WithNoPositionChosenOrNoCheckableTargetTheArmCountsAsThere) {
    choose("", 0);
    robot_->device.inputs["manipulator_readings"] = Variant(record(3, 5));
    EXPECT_EQ(step(), Events{out("position_reached", true)});
    // A stored position with fewer values than the arm has axes: neither check is made.
    robot_->device.config["pos0"] = Variant(Floats{-200, 5});
    EXPECT_EQ(choose("home", 0), Events{out("limits_breached", false)});
    robot_->device.inputs["manipulator_readings"] = Variant(record(3, 6));
    EXPECT_EQ(step(), Events{out("position_reached", true)});
    // Limits that have not come yet are no limits.
    robot_->device.config["pos0"] = Variant(Floats{10, 5, 20, 5, 30, 5});
    robot_->device.inputs["manipulator_limits"] = Variant();
    EXPECT_EQ(choose("home", 0), Events{out("limits_breached", false)});
}

}  // namespace
