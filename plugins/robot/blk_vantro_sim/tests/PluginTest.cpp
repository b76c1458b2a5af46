// The plug-in object of the robot units: the ids it serves, in whole and case-sensitive comparison, each with the
// behaviour that tells the engine when to step the unit.

#include "RobotUnitTest.h"

#include <iterator>

namespace {

using namespace robottest;
using plugin::simulation::UnitBehavior_EveryCycle;
using plugin::simulation::UnitBehavior_OnInputChange;

/// Every type id suffix with the behaviour of its unit.
const std::pair<const char*, plugin::simulation::UnitBehavior_t> servedIds[] = {
    {"ADC", UnitBehavior_EveryCycle},
    {"Bumper", UnitBehavior_EveryCycle},
    {"Camera", UnitBehavior_EveryCycle},
    {"Digital Input", UnitBehavior_EveryCycle},
    {"Digital Output", UnitBehavior_EveryCycle},
    {"Digital Output Reader", UnitBehavior_EveryCycle},
    {"Digital Output Array", UnitBehavior_EveryCycle},
    {"Digital Output Array Reader", UnitBehavior_EveryCycle},
    {"Distance Sensor", UnitBehavior_EveryCycle},
    {"Encoder Input", UnitBehavior_EveryCycle},
    {"Gripper", UnitBehavior_EveryCycle},
    {"Motor", UnitBehavior_EveryCycle},
    {"Motor Debug", UnitBehavior_EveryCycle},
    {"Northstar", UnitBehavior_EveryCycle},
    {"Odometry", UnitBehavior_EveryCycle},
    {"Drive System", UnitBehavior_EveryCycle},
    {"Omnidrive", UnitBehavior_OnInputChange},
    {"Omnidrive Inverse", UnitBehavior_OnInputChange},
    {"Power Management", UnitBehavior_EveryCycle},
    {"Battery", UnitBehavior_EveryCycle},
    {"Power Output", UnitBehavior_EveryCycle},
    {"Relay", UnitBehavior_EveryCycle},
    {"Relay Reader", UnitBehavior_EveryCycle},
    {"Shutdown", UnitBehavior_OnInputChange},
    {"Connection", UnitBehavior_EveryCycle},
    {"Connection2", UnitBehavior_EveryCycle},
    {"Gyroscope", UnitBehavior_EveryCycle},
    {"Gyroscope Ext", UnitBehavior_EveryCycle},
    {"Arm Axes Count", UnitBehavior_EveryCycle},
    {"Arm Axis Reader", UnitBehavior_EveryCycle},
    {"Arm Axis Writer", UnitBehavior_OnInputChange},
    {"Arm Position Selector", UnitBehavior_EveryCycle},
    {"Laser Rangefinder", UnitBehavior_EveryCycle},
    {"Laser Rangefinder Analysis", UnitBehavior_EveryCycle},
    {"Laser Rangefinder Info", UnitBehavior_EveryCycle},
    {"Tolvar Bellows Reader", UnitBehavior_EveryCycle},
    {"Tolvar Bellows Writer", UnitBehavior_OnInputChange},
    {"Tolvar Segment XY", UnitBehavior_OnInputChange},
    {"Tolvar Gripper Opener", UnitBehavior_OnInputChange},
    {"Tolvar Gripper Rotate", UnitBehavior_OnInputChange},
    {"Tolvar String Potis", UnitBehavior_EveryCycle},
    {"Tolvar AIN", UnitBehavior_EveryCycle},
    {"Tolvar DIN", UnitBehavior_EveryCycle},
    {"Tolvar DOUT", UnitBehavior_OnInputChange},
    {"SmartSoft GotoPosition", UnitBehavior_EveryCycle},
    {"SmartSoft DockTo", UnitBehavior_EveryCycle},
    {"SmartSoft Undock", UnitBehavior_EveryCycle},
    {"SmartSoft GripperClose", UnitBehavior_EveryCycle},
    {"SmartSoft GripperOpen", UnitBehavior_EveryCycle},
    {"SmartSoft BatteryChargerDocking", UnitBehavior_EveryCycle},
    {"SmartSoft BatteryChargerUndocking", UnitBehavior_EveryCycle},
    {"SmartSoft State", UnitBehavior_EveryCycle},
    {"SmartSoft Abort Job", UnitBehavior_EveryCycle},
    {"SmartSoft Clear Error", UnitBehavior_EveryCycle},
    {"Kordan Battery", UnitBehavior_EveryCycle},
};

using PluginTest = RobotUnitTest;

// Each suffix is built with the prefix that build adds and must report the behaviour listed for
// it. That behaviour decides whether the engine steps the unit every cycle or only when an input
// changes.
TEST_F(PluginTest, EveryServedIdBuildsItsUnitWithItsBehaviour) {
    ASSERT_TRUE(interface_);
    // The count pins the table, so adding or removing an entry without changing the count fails
    // here, before any unit is built.
    ASSERT_EQ(std::size(servedIds), 55u);
    for (const auto& [suffix, behaviour] : servedIds) {
        const auto robot = build(suffix);
        ASSERT_TRUE(robot) << suffix;
        EXPECT_EQ(robot->unit->behavior(), behaviour) << suffix;
    }
}

// Each id misses a served one in a single way: lower case, a trailing space, the prefix alone,
// another unit's name under the same vendor, a suffix that is not served, or the empty string.
TEST_F(PluginTest, OtherIdsGiveNoUnit) {
    ASSERT_TRUE(interface_);
    // No unit is kept here, so a bare callback with no device is enough for loadUnit.
    plugintest::UnitVariables vars;
    plugin::simulation::UnitDelegate delegate(&vars);
    for (const char* id : {"Orvek GmbH Vantro adc", "Orvek GmbH Vantro ADC ", "Orvek GmbH Vantro",
                           "Orvek GmbH Vector2f Addition", "Orvek GmbH Vantro Connection3", ""})
        EXPECT_EQ(interface_->loadUnit(id, delegate), nullptr) << id;
    // A null id is checked on its own, outside the list of strings, and must give no unit either.
    EXPECT_EQ(interface_->loadUnit(nullptr, delegate), nullptr);
}

// Loading the module by name a second time must hand back the very interface the suite loaded at
// its start.
TEST_F(PluginTest, TheEntryHandsOutOneInterfaceThatDescribesThePlugIn) {
    ASSERT_TRUE(interface_);
    EXPECT_EQ(plugintest::loadInterface(PLUGIN_MODULE_DIR, "blk_vantro_sim"), interface_);
    // The vendor reported here is the one that every served id begins with.
    EXPECT_EQ(interface_->getPluginInfo().getVendor(), "Orvek GmbH");
    EXPECT_EQ(interface_->getPluginInfo().getName(), "Vantro Hardware");
}

}  // namespace
