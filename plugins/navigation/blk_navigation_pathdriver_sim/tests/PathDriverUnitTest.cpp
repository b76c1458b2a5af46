// The path driver unit's step: with a recording driver in place of the navigation library's, the order of the
// calls and the values that pass to the driver and from it to the unit's outputs and state variables; then the
// unit as the plug-in module serves it, over the real driver.

#include <pathdriver/PathDriverUnit.h>

#include <plugintest/Callbacks.h>

#include <plugin/simulation/Interface.h>

#include <orvek/core/variant/Id.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using orvek::core::PointF;
using orvek::core::Variant;
using orvek::core::Vector;
using orvek::navigation::CouplingParameters;
using orvek::navigation::Pose;
using Curve = Vector<PointF>;
using Path = Vector<Pose>;

// Renders any value with a stream operator, so each recorded call shows its argument in stream
// form, for example a curve as "((0 300) (90 0))".
template <class T>
std::string text(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Prints the five coupling fields space-separated in the order the unit fills them: raisetime,
// range_min, range_max, delta_dphi, reset_min. The expected couplings string follows this order.
std::string text(const CouplingParameters& p) {
    std::ostringstream out;
    out << p.raisetime << ' ' << p.range_min << ' ' << p.range_max << ' ' << p.delta_dphi << ' ' << p.reset_min;
    return out.str();
}

/// A driver that records every call with what it carried and answers with the values a test gives it.
struct RecordingDriver {
    // One entry per driver call: the call's name, then its argument's text. The fixture's calls()
    // takes and clears it.
    std::vector<std::string> calls;

    // Plain fields that the unit assigns on every step. Only update prints them, so a record shows
    // the couplings as they stood when the driver computed.
    CouplingParameters v_cc;
    CouplingParameters omega_cc;

    // What the driver answers after update.
    float velocity_ = 0, omega_ = 0, dphi_ = 0, dn_ = 0, d_ = 0, dp_ = 0, ccVelocity = 0, ccOmega = 0;
    // Answers that a test sets before stepping. path is the exception: start fills it, so
    // completePath returns what the unit passed.
    bool reached = false;
    int index = 0;
    Pose target_, next;
    Path path;

    void set_v_dphi_vector(const Curve& c) { calls.push_back("v_dphi " + text(c)); }
    void set_omega_dphi_vector(const Curve& c) { calls.push_back("omega_dphi " + text(c)); }
    void set_v_dn_vector(const Curve& c) { calls.push_back("v_dn " + text(c)); }
    void set_v_alpha_vector(const Curve& c) { calls.push_back("v_alpha " + text(c)); }
    void set_v_d_vector(const Curve& c) { calls.push_back("v_d " + text(c)); }
    void set_dp_alpha_vector(const Curve& c) { calls.push_back("dp_alpha " + text(c)); }
    void set_dp_dn_vector(const Curve& c) { calls.push_back("dp_dn " + text(c)); }
    void setActualPose(const Pose& pose) { calls.push_back("setActualPose " + text(pose)); }
    // Keeping the path lets the test compare the unit's "completePath" state variable with the
    // path it handed to start.
    void start(const Path& p) {
        calls.push_back("start " + text(p));
        path = p;
    }
    /// Records the couplings as they stand when the driver computes.
    void update() { calls.push_back("update v_cc " + text(v_cc) + ", omega_cc " + text(omega_cc)); }

    float velocity() const { return velocity_; }
    float omega() const { return omega_; }
    float dphi() const { return dphi_; }
    float d() const { return d_; }
    float dp() const { return dp_; }
    bool positionReached() const { return reached; }
    Pose target() const { return target_; }
    const Path& completePath() const { return path; }
    int wayPointIndex() const { return index; }
    Pose nextWayPoint() const { return next; }
    /// 10 degrees per way point, so that the unit's index shows in the result.
    float alpha(int i) const { return static_cast<float>(i) * 10.0f * pathdriver::pi / 180.0f; }
    float dn() const { return dn_; }
    float cc_velocity() const { return ccVelocity; }
    float cc_omega() const { return ccOmega; }
};

using Unit = pathdriver::PathDriverUnit<RecordingDriver>;

// The six writes that end every step, in the unit's order. A step that starts the driver writes
// "state completePath" before them.
const std::vector<std::string> writesOfAStep = {"state actual_target", "state values", "output velocity",
                                                "output omega", "output position_reached", "output next_waypoint"};

class PathDriverUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        vars.set("v_dphi", Curve{{0, 300}, {90, 0}});
        vars.set("omega_dphi", Curve{{0, 0}, {30, 90}});
        vars.set("v_dn", Curve{{0, 100}});
        vars.set("v_alpha", Curve{{0, 300}, {180, 0}});
        vars.set("v_d", Curve{{0, 0}, {150, 300}});
        vars.set("dp_alpha", Curve{{0, 50}});
        vars.set("dp_dn", Curve{{0, 10}, {1000, 100}});
        // The numeric inputs mix int, float and double on purpose, so toFloat is exercised on each
        // type; 180 and 90 degrees must come out as radians.
        vars.set("v_cc_raisetime", 500);
        vars.set("omega_cc_raisetime", 250.0f);
        vars.set("v_cc_range", Vector<float>{0.25f, 0.75f});
        vars.set("omega_cc_range", Vector<float>{0.5f, 1.0f});
        vars.set("v_cc_delta_dphi", 180);
        vars.set("omega_cc_delta_dphi", 90.0);
        vars.set("v_cc_reset_min", 0.5f);
        vars.set("omega_cc_reset_min", 0.0f);
        vars.set("actual_pose", Pose(10, 20, 0.5f));
        vars.set("restart", false);
        vars.set("path", Path{Pose(0, 0), Pose(1000, 0), Pose(1000, 500, 1.5f)});
    }

    /// The driver's calls since the last look, which are then forgotten.
    std::vector<std::string> calls() { return std::exchange(unit.driver().calls, {}); }

    /// The names written since the last look, which are then forgotten.
    std::vector<std::string> writes() {
        std::vector<std::string> names;
        for (const auto& event : vars.take())
            names.push_back(event.what);
        return names;
    }

    // Members are built in declaration order: vars must exist before the delegate that points at
    // it, and the delegate before the unit built over it.
    plugintest::UnitVariables vars;
    plugin::simulation::UnitDelegate delegate{&vars};
    Unit unit{delegate};
};

// The update record for SetUp's values: v rise time 500, range 0.25–0.75, 180° as π ≈ 3.14159,
// reset minimum 0.5; omega rise time 250, range 0.5–1, 90° as 1.5708, reset minimum 0.
const std::string couplings = "update v_cc 500 0.25 0.75 3.14159 0.5, omega_cc 250 0.5 1 1.5708 0";

TEST_F(PathDriverUnitTest, TheFirstStepOfARunHandsOnEveryCurveAndStartsTheDriverOnThePath) {
    unit.start();
    // start only resets the unit's flags and stamps; it writes no variable.
    EXPECT_TRUE(writes().empty());
    unit.step();
    // All seven curves are handed on, in curveInputs order, because start put null stamps in
    // place. They are followed by the pose, the start on the path and the update.
    EXPECT_EQ(calls(), (std::vector<std::string>{"v_dphi ((0 300) (90 0))", "omega_dphi ((0 0) (30 90))",
                                                 "v_dn ((0 100))", "v_alpha ((0 300) (180 0))",
                                                 "v_d ((0 0) (150 300))", "dp_alpha ((0 50))",
                                                 "dp_dn ((0 10) (1000 100))", "setActualPose (10 20 0.5)",
                                                 "start ((0 0) (1000 0) (1000 500 1.5))", couplings}));
    std::vector<std::string> expected = writesOfAStep;
    expected.insert(expected.begin(), "state completePath");
    EXPECT_EQ(writes(), expected);
    EXPECT_EQ(vars.state["completePath"], Variant(Path{Pose(0, 0), Pose(1000, 0), Pose(1000, 500, 1.5f)}));

    // Nothing changed: no curve again, no start while restart is false.
    unit.step();
    // The second step leaves out the curves and the start: only the pose and the update remain.
    EXPECT_EQ(calls(), (std::vector<std::string>{"setActualPose (10 20 0.5)", couplings}));
    EXPECT_EQ(writes(), writesOfAStep);
}

TEST_F(PathDriverUnitTest, OnlyACurveWithANewValueIsHandedOnAndEveryCurveAgainAfterAStart) {
    unit.start();
    unit.step();
    // Clears the first step's record so that only the next step's calls are checked.
    calls();
    vars.set("v_d", Curve{{0, 0}, {100, 200}});  // a new value
    vars.inputs["dp_dn"] = Variant(vars.inputs["dp_dn"]);  // the same value: a copy keeps the stamp
    unit.step();
    // Only v_d got a new id, so it alone is handed on; dp_dn's copy kept its stamp.
    EXPECT_EQ(calls(), (std::vector<std::string>{"v_d ((0 0) (100 200))", "setActualPose (10 20 0.5)", couplings}));

    // A curve without a value carries the null stamp, which a start puts in place: it is not handed on then.
    vars.inputs.erase("v_dn");
    unit.stop();
    unit.start();
    unit.step();
    const auto afterStart = calls();
    // Nine calls: six curves (v_dn is missing and matches the null stamp), then the pose, the
    // start and the update. So v_alpha moves to index 2 and start to index 7.
    ASSERT_EQ(afterStart.size(), 9u);
    EXPECT_EQ(afterStart[0], "v_dphi ((0 300) (90 0))");
    EXPECT_EQ(afterStart[1], "omega_dphi ((0 0) (30 90))");
    EXPECT_EQ(afterStart[2], "v_alpha ((0 300) (180 0))");
    EXPECT_EQ(afterStart[7], "start ((0 0) (1000 0) (1000 500 1.5))");
}

// The constructor's fresh stamps differ from every input's id, the null one of a missing input
// included. started_ is false from construction, so even without start() the step starts the
// driver.
TEST_F(PathDriverUnitTest, ABuiltUnitHandsOnEvenAMissingCurveUntilItIsStarted) {
    vars.inputs.erase("v_dn");
    vars.inputs["v_alpha"] = Variant(2.5f);  // not a curve: read as an empty one
    unit.step();
    const auto first = calls();
    // Ten calls: all seven curves, then the pose, the start and the update.
    ASSERT_EQ(first.size(), 10u);
    // A missing input reads as an empty curve, which prints as "()".
    EXPECT_EQ(first[2], "v_dn ()");
    EXPECT_EQ(first[3], "v_alpha ()");
}

TEST_F(PathDriverUnitTest, RestartStartsTheDriverOnEveryStepWhileItIsTrue) {
    unit.start();
    unit.step();
    calls();
    writes();
    vars.set("restart", true);
    vars.set("path", Path{Pose(5, 5)});
    // Each step while restart is true starts the driver again on the current path, which here is
    // the new one-pose path.
    for (int i = 0; i < 3; ++i) {
        unit.step();
        EXPECT_EQ(calls(), (std::vector<std::string>{"setActualPose (10 20 0.5)", "start ((5 5))", couplings}));
        // Each of these starts writes the complete path first, before the step's other writes.
        EXPECT_EQ(writes().front(), "state completePath");
    }
    vars.set("restart", false);
    unit.step();
    // With restart false again, the step neither starts the driver nor writes completePath.
    EXPECT_EQ(calls(), (std::vector<std::string>{"setActualPose (10 20 0.5)", couplings}));
}

TEST_F(PathDriverUnitTest, TheOutputsAndValuesCarryWhatTheDriverComputed) {
    RecordingDriver& driver = unit.driver();
    driver.velocity_ = 120.5f;
    driver.omega_ = -30.0f;
    // The unit takes the absolute value and converts to degrees: |−π/2| gives 90.
    driver.dphi_ = -pathdriver::pi / 2;
    // The stub's alpha gives 10° per way point, so index 2 gives 20° in values[3].
    driver.index = 2;
    driver.dn_ = 400;
    driver.d_ = 250;
    driver.dp_ = 35;
    driver.ccVelocity = 0.5f;
    driver.ccOmega = 0.75f;
    driver.target_ = Pose(1000, 0);
    driver.next = Pose(1000, 500, 1.5f);
    unit.start();
    unit.step();
    const Vector<float> values = vars.state["values"].value<Vector<float>>();
    ASSERT_EQ(values.size(), 10u);
    // The values layout: velocity, omega, |dphi|°, alpha°, dn, d, dp, reached flag (0 or 1), then
    // the two coupling factors.
    const float expected[] = {120.5f, -30.0f, 90.0f, 20.0f, 400.0f, 250.0f, 35.0f, 0.0f, 0.5f, 0.75f};
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(values[i], expected[i]) << i;
    EXPECT_EQ(vars.outputs["velocity"], Variant(120.5f));
    EXPECT_EQ(vars.outputs["omega"], Variant(-30.0f));
    EXPECT_EQ(vars.outputs["position_reached"], Variant(false));
    EXPECT_EQ(vars.outputs["next_waypoint"], Variant(Pose(1000, 500, 1.5f)));
    EXPECT_EQ(vars.state["actual_target"], Variant(Pose(1000, 0)));

    driver.reached = true;
    unit.step();
    // With positionReached true, the flag in values[7] becomes 1.
    EXPECT_EQ(vars.state["values"].value<Vector<float>>()[7], 1.0f);
    EXPECT_EQ(vars.outputs["position_reached"], Variant(true));

    // Every write is a new value, even when it equals the one before.
    const auto velocities = vars.values("output velocity");
    ASSERT_EQ(velocities.size(), 2u);
    // The two values are equal (120.5), yet each write carries its own id.
    EXPECT_NE(velocities[0].getId(), velocities[1].getId());
}

TEST_F(PathDriverUnitTest, ParametersOfAnotherTypeReadAsTheirDefaults) {
    // A one-number range keeps its lower bound, and the upper bound falls back to 1, giving "0.3
    // 1".
    vars.set("v_cc_range", Vector<float>{0.3f});
    // A missing range gives both defaults, 0 and 1, as the omega part of the record shows.
    vars.inputs.erase("omega_cc_range");
    vars.set("actual_pose", 3.0f);
    vars.set("path", std::string("((0 0))"));
    unit.start();
    unit.step();
    const auto seen = calls();
    ASSERT_EQ(seen.size(), 10u);
    // All seven curves come first, so index 7 is the pose. A float given as the pose reads as a
    // default Pose, which prints "()".
    EXPECT_EQ(seen[7], "setActualPose ()");
    // A string given as the path reads as an empty path, whatever its text.
    EXPECT_EQ(seen[8], "start ()");
    EXPECT_EQ(seen[9], "update v_cc 500 0.3 1 3.14159 0.5, omega_cc 250 0 1 1.5708 0");
}

TEST(PathDriverModuleTest, TheModuleServesThePathDriverOverTheNavigationLibrarysDriver) {
    plugin::simulation::Interface* interface = plugintest::loadInterface(PLUGIN_MODULE_DIR,
                                                                         "blk_navigation_pathdriver_sim");
    ASSERT_TRUE(interface);
    EXPECT_EQ(interface->getPluginInfo().getName(), "Path Driver");
    plugintest::UnitVariables vars;
    plugin::simulation::UnitDelegate delegate(&vars);
    // The unit name must match exactly: a name differing only in case, another unit's name and the
    // empty name each load nothing.
    for (const char* other : {"Orvek GmbH Path driver", "Orvek GmbH Position Driver", ""})
        EXPECT_EQ(plugintest::Owned<plugin::simulation::Unit>(interface->loadUnit(other, delegate)), nullptr);

    plugintest::Owned<plugin::simulation::Unit> unit(interface->loadUnit("Orvek GmbH Path Driver", delegate));
    ASSERT_TRUE(unit);
    // The loaded unit is the template over the real driver, stepped every cycle as its constructor
    // sets.
    EXPECT_EQ(unit->behavior(), plugin::simulation::UnitBehavior_EveryCycle);
    vars.set("v_dphi", Curve{{0, 200}, {90, 0}});
    vars.set("omega_dphi", Curve{{0, 0}, {30, 90}});
    vars.set("v_dn", Curve{{0, 200}});
    vars.set("v_alpha", Curve{{0, 200}, {180, 0}});
    vars.set("v_d", Curve{{0, 0}, {100, 200}});
    vars.set("dp_alpha", Curve{{0, 20}});
    vars.set("dp_dn", Curve{{0, 20}});
    // Both ranges pin lower and upper bound to 1.
    vars.set("v_cc_range", Vector<float>{1.0f, 1.0f});
    vars.set("omega_cc_range", Vector<float>{1.0f, 1.0f});
    vars.set("v_cc_delta_dphi", 180.0f);
    vars.set("omega_cc_delta_dphi", 180.0f);
    vars.set("actual_pose", Pose(0, 0, 0));
    vars.set("path", Path{Pose(0, 0), Pose(1000, 0)});
    unit->start();
    unit->step();
    // From here on the expected values come from the real navigation driver, not from a recording
    // stub.
    EXPECT_EQ(vars.outputs["velocity"], Variant(200.0f));
    EXPECT_EQ(vars.outputs["omega"], Variant(0.0f));
    EXPECT_EQ(vars.outputs["position_reached"], Variant(false));
    EXPECT_EQ(vars.state["actual_target"], Variant(Pose(1000, 0)));
    EXPECT_TRUE(vars.outputs["next_waypoint"].value<Pose>().isNull());

    // With the pose moved to 5 mm before the last way point, the test expects the driver to stop
    // and report the position as reached.
    vars.set("actual_pose", Pose(995, 0, 0));
    unit->step();
    EXPECT_EQ(vars.outputs["velocity"], Variant(0.0f));
    EXPECT_EQ(vars.outputs["position_reached"], Variant(true));
    unit->stop();
}

} // namespace
