// The readers of the analogue inputs, the bumper, the power supply and the cameras: each writes an output only in
// the steps where the device's value (for pictures: the value's stamp) changed, starting from 0, false and the
// empty text after start; the camera unit asks the device for its camera once per run.

#include "RobotUnitTest.h"

#include <orvek/core/image/Image.h>

#include <cmath>
#include <limits>

namespace {

using namespace robottest;

using SensorReadersTest = RobotUnitTest;

TEST_F(SensorReadersTest, AnAnalogueInputIsWrittenWhenItChanges) {
    run("ADC",
        {{{{"ain0", 0.0f}}, {}, {}, {}},
         {{{"ain0", 0.0f}}, {}, {}, {}},
         {{{"ain0", 2.5f}}, {}, {out("value", 2.5f)}, {}},
         {{{"ain0", 2.5f}}, {}, {}, {}},
         {{{"ain0", 0.0f}}, {}, {out("value", 0.0f)}, {}}},
        {{"address", 0}});
    // The address picks the channel; a number as the device publishes it (double) is written as a float.
    run("ADC", {{{{"ain0", 1.0f}, {"ain3", 1.25}}, {}, {out("value", 1.25f)}, {}}}, {{"address", 3}});
}

TEST_F(SensorReadersTest, AReadingThatIsNoNumberIsWrittenAtEveryStep) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto robot = run("ADC", {}, {{"address", 1}});
    ASSERT_TRUE(robot);
    for (int i = 0; i < 2; ++i) {
        robot->device.inputs["ain1"] = Variant(nan);
        robot->unit->step();
        const auto written = robot->vars.values("output value");
        ASSERT_EQ(written.size(), 1u) << i;
        EXPECT_TRUE(std::isnan(written[0].toFloat()));
        robot->vars.take();
    }
}

TEST_F(SensorReadersTest, TheBumperIsWrittenAtEachChangeOnly) {
    run("Bumper", {{{{"bumper", true}}, {}, {out("value", true)}, {}},
                   {{{"bumper", false}}, {}, {out("value", false)}, {}},
                   {{{"bumper", true}}, {}, {out("value", true)}, {}},
                   {{{"bumper", true}}, {}, {}, {}},
                   {{{"bumper", true}}, {}, {}, {}}});
}

TEST_F(SensorReadersTest, ReadersWithoutDeviceValuesWriteNothing) {
    for (const char* suffix : {"ADC", "Bumper", "Battery"}) {
        const auto robot = build(suffix, {{"address", 0}}, false);
        ASSERT_TRUE(robot);
        robot->unit->start();
        robot->unit->step();
        robot->unit->step();
        EXPECT_EQ(robot->vars.take(), Events()) << suffix;
    }
}

TEST_F(SensorReadersTest, TheBatteryWritesEachChangedValueAndItsTypeAsANumber) {
    run("Battery", {{{{"batteryType", "NiMH"}, {"batteryLowShutdownCounter", -1}},
                     {},
                     {out("batteryType", 1), out("batteryLowShutdownCounter", -1)},
                     {}},
                    {{{"batteryType", "NiMH"}, {"ext_power", true}, {"num_chargers", 2}},
                     {},
                     {out("ext_power", true), out("num_chargers", 2)},
                     {}},
                    {{{"batteryType", "Pb"}, {"batteryLow", true}, {"batteryLowShutdownCounter", 59}},
                     {},
                     {out("batteryType", 0), out("batteryLow", true), out("batteryLowShutdownCounter", 59)},
                     {}},
                    // Two different unknown texts each write -1: the text is compared, not the number.
                    {{{"batteryType", "LiFe"}}, {}, {out("batteryType", -1)}, {}},
                    {{{"batteryType", "Li"}}, {}, {out("batteryType", -1)}, {}},
                    {{{"batteryType", "Li"}, {"ext_power", false}}, {}, {out("ext_power", false)}, {}}});
}

TEST_F(SensorReadersTest, ACameraAsksForItsCameraOncePerUnitAndPassesEachNewPictureOn) {
    const auto first = build("Camera", {{"address", 1}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->device.take(), Events{state("numCameras1", 1u)});
    // A second unit on the same camera counts on.
    first->device.state["numCameras1"] = Variant(1u);
    auto second = std::make_unique<robottest::RobotUnit>();
    second->vars.device = &first->device;
    second->vars.state["address"] = Variant(1);
    second->unit.reset(interface_->loadUnit("Orvek GmbH Vantro Camera", second->delegate));
    ASSERT_TRUE(second->unit);
    EXPECT_EQ(first->device.take(), Events{state("numCameras1", 2u)});

    RobotUnit& camera = *first;
    camera.unit->start();
    const Variant picture{orvek::core::image::Image()};
    camera.step({{{"cameraImage1", picture}}, {}, {out("image", picture)}, {}}, "first picture");
    EXPECT_EQ(camera.vars.outputs["image"].getId(), picture.getId()) << "passed on unchanged";
    // The stepping raises no counter: the device switched the camera on at its start.
    camera.step({{{"cameraImage1", picture}}, {}, {}, {}}, "same picture");
    camera.step({{}, {}, {}, {}}, "still the same");
    const Variant next{orvek::core::image::Image()};
    camera.step({{{"cameraImage1", next}}, {}, {out("image", next)}, {}}, "a new picture of the same content");
    EXPECT_EQ(camera.vars.outputs["image"].getId(), next.getId());
}

TEST_F(SensorReadersTest, ACameraPassesOnTheDeviceValueItFindsAtItsFirstStepOnce) {
    // Nothing from the device at all: the empty value is passed on once.
    const auto robot = build("Camera", {{"address", 0}}, false);
    ASSERT_TRUE(robot);
    robot->unit->start();
    robot->unit->step();
    robot->unit->step();
    EXPECT_EQ(robot->vars.take(), Events{out("image", Variant())});
}

}  // namespace
