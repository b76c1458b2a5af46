// The pose composer unit as the engine drives it: the module loaded by name, the unit built through loadUnit and
// stepped once per case of a table of inputs (as an odometry's numbers and the dialog's flags come in), whose one
// write is the pose.

#include <plugintest/Callbacks.h>

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <orvek/navigation/Pose.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using orvek::core::Variant;
using orvek::navigation::Pose;
using plugin::simulation::Unit;
using plugin::simulation::UnitDelegate;

// Loads the module on the first call and hands every later call the same interface; each test
// asserts that it is non-null before using it.
plugin::simulation::Interface* module() {
    static plugin::simulation::Interface* loaded =
        plugintest::loadInterface(PLUGIN_MODULE_DIR, "blk_navigation_pose_composer_sim");
    return loaded;
}

// The unit type name must match exactly, so a different case, another unit's type or an empty name
// builds no unit.
TEST(PoseComposerTest, TheModuleServesThePoseComposerAlone) {
    plugin::simulation::Interface* interface = module();
    ASSERT_TRUE(interface);
    EXPECT_EQ(interface->getPluginInfo().getName(), "Pose Composer");
    plugintest::UnitVariables vars;
    UnitDelegate delegate(&vars);
    for (const char* other : {"Orvek GmbH Pose composer", "Orvek GmbH Pose Decomposer", ""})
        EXPECT_EQ(plugintest::Owned<Unit>(interface->loadUnit(other, delegate)), nullptr) << other;
    plugintest::Owned<Unit> unit(interface->loadUnit("Orvek GmbH Pose Composer", delegate));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->behavior(), plugin::simulation::UnitBehavior_OnInputChange);
}

TEST(PoseComposerTest, ThePoseTakesThePositionAndTheOrientationInRadiansOrDegreesAsTheFlagsSay) {
    ASSERT_TRUE(module());
    const float pi = 3.1415927f;
    // Each case lists only the inputs it sets over the defaults; an input it leaves out reads as
    // 0, like x and y in the wrap case, or phi in the case with other number types.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, Variant>> inputs;
        Pose pose;
    } cases[] = {
        {"radians",
         {{"x", Variant(100.0f)}, {"y", Variant(-50.5f)}, {"phi", Variant(1.5f)},
          {"orientation_radians", Variant(true)}},
         Pose(100.0f, -50.5f, 1.5f)},
        {"degrees, as an odometry counts them",
         {{"x", Variant(812.25f)}, {"y", Variant(3.0f)}, {"phi", Variant(90.0f)},
          {"orientation_radians", Variant(false)}},
         Pose(812.25f, 3.0f, pi / 2)},
        {"degrees at the wrap", {{"phi", Variant(-180.0f)}, {"orientation_radians", Variant(false)}}, Pose(0, 0, -pi)},
        {"numbers of other types", {{"x", Variant(7)}, {"y", Variant(2.5)}, {"orientation_radians", Variant(true)}},
         Pose(7.0f, 2.5f, 0.0f)},
        {"no orientation",
         {{"x", Variant(1.0f)}, {"y", Variant(2.0f)}, {"phi", Variant(3.0f)}, {"orientation_valid", Variant(false)}},
         Pose(1.0f, 2.0f)},
        {"no pose", {{"x", Variant(1.0f)}, {"y", Variant(2.0f)}, {"pose_valid", Variant(false)}}, Pose()},
    };
    // A fresh unit and set of variables for each case, so no input carries over from one case to
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plugintest::UnitVariables vars;
        UnitDelegate delegate(&vars);
        plugintest::Owned<Unit> unit(module()->loadUnit("Orvek GmbH Pose Composer", delegate));
        ASSERT_TRUE(unit);
        // The unit folder's defaults, then the case's inputs.
        for (const char* flag : {"pose_valid", "orientation_valid", "orientation_radians"})
            vars.inputs[flag] = Variant(true);
        // Written after the defaults, so a case turns a flag off by listing it, as the
        // no-orientation and no-pose cases do.
        for (const auto& [name, value] : c.inputs)
            vars.inputs[name] = value;
        // Called in the engine's order; one step is enough because the unit reads all its inputs
        // on each step and keeps nothing.
        unit->start();
        unit->step();
        unit->stop();
        // take hands over the recorded events, and the one event must be the pose output.
        const plugintest::Events events = vars.take();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].what, "output pose");
        // get<Pose> yields null when the value holds another type, and the type name is then
        // reported.
        const Pose* pose = events[0].value.get<Pose>();
        ASSERT_TRUE(pose) << events[0].value.typeName();
        EXPECT_EQ(pose->isNull(), c.pose.isNull());
        EXPECT_EQ(pose->hasOrientation(), c.pose.hasOrientation());
        // Positions pass through as floats and compare exactly, while the orientation goes through
        // the degree conversion and may round, so it gets a 1e-6 tolerance: for example, 90
        // degrees against pi / 2.
        EXPECT_EQ(pose->x(), c.pose.x());
        EXPECT_EQ(pose->y(), c.pose.y());
        EXPECT_NEAR(pose->orientation(), c.pose.orientation(), 1e-6f);
    }
}

} // namespace
