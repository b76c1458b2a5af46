// The camera unit between the local camera device and the program: every new picture of the device input
// "image" reaches the unit's output once, empty pictures and pictures already passed on do not.

#include <plugintest/Callbacks.h>

#include <plugin/simulation/Unit.h>

#include <orvek/core/image/Image.h>

#include <gtest/gtest.h>

namespace {

using orvek::core::Variant;
using orvek::core::image::Image;
using plugintest::DeviceVariables;
using plugintest::Owned;
using plugintest::UnitVariables;

class CameraUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        plugin::simulation::Interface* entered = plugintest::loadInterface(PLUGIN_MODULE_DIR, "blk_localcamera_sim");
        ASSERT_NE(entered, nullptr);
        EXPECT_EQ(entered->getPluginInfo(),
                  plugin::plugin::PluginInfo("Orvek GmbH", "Local Camera", "not specified", -1, -1, -1, -1));
        EXPECT_EQ(entered->loadUnit("Orvek GmbH Local Camera ", delegate), nullptr);
        unit.reset(entered->loadUnit("Orvek GmbH Local Camera", delegate));
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->behavior(), plugin::simulation::UnitBehavior_EveryCycle);
    }

    DeviceVariables device;
    UnitVariables vars;
    plugin::simulation::UnitDelegate delegate{&vars};
    Owned<plugin::simulation::Unit> unit;
};

TEST_F(CameraUnitTest, EachNewPictureOfTheDeviceIsPassedOnOnce) {
    vars.device = &device;
    unit->start();
    unit->step();
    EXPECT_TRUE(vars.take().empty());

    device.set(device.inputs, "image", Image(3, 2, 3));
    const Variant first = device.inputs["image"];
    unit->step();
    unit->step();
    const auto passed = vars.take();
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].what, "output image");
    // The device's value itself, stamp and shared pixels included.
    EXPECT_EQ(passed[0].value.getId(), first.getId());

    device.set(device.inputs, "image", Image());
    unit->step();
    EXPECT_TRUE(vars.take().empty());
    device.set(device.inputs, "image", Image(3, 2, 3));
    unit->step();
    EXPECT_EQ(vars.take().size(), 1u);

    // A new run passes the picture at hand on again.
    unit->stop();
    unit->start();
    unit->step();
    EXPECT_EQ(vars.take().size(), 1u);
}

TEST_F(CameraUnitTest, AUnitOfNoDeviceWritesNothing) {
    unit->start();
    unit->step();
    EXPECT_TRUE(vars.take().empty());
}

} // namespace
