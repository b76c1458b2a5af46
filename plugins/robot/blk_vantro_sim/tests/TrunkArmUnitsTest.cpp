// The trunk-arm units: the generic readers and writers of a named device value, the bellows readers and writers,
// the string potentiometers, and the three computations of pressures and valve states.

#include "RobotUnitTest.h"

#include <orvek/core/Vector.h>

#include <cmath>
#include <limits>

namespace {

using namespace robottest;
using Floats = orvek::core::Vector<float>;

using TrunkArmUnitsTest = RobotUnitTest;

// The second step gives no new device value yet expects the same value written again, so these
// generic readers write at every step rather than only on a change.
TEST_F(TrunkArmUnitsTest, TheGenericUnitsPassTheNamedDeviceValueOnUnchanged) {
    for (const char* suffix : {"Tolvar AIN", "Tolvar DIN"}) {
        const auto robot =
            run(suffix,
                {{{{"proboa_foil_poti", 0.25f}}, {}, {out("value", 0.25f)}, {}}, {{}, {}, {out("value", 0.25f)}, {}}},
                {{"devinputname", std::string("proboa_foil_poti")}});
        ASSERT_TRUE(robot);
        // Comparing ids rather than values checks that the output is the device's own value, not a
        // converted one.
        EXPECT_EQ(robot->vars.outputs["value"].getId(), robot->device.inputs["proboa_foil_poti"].getId());
    }
    // The writer copies its input "value" to the device output named in its state variable
    // "devoutputname".
    run("Tolvar DOUT", {{{}, {{"value", true}}, {}, {out("proboa_compressors", true)}}},
        {{"devoutputname", std::string("proboa_compressors")}});
}

// The address indexes the device's readings. An index past the end (3 with three readings) or
// below zero writes 0. Each reader writes again in its second step, with no new device value.
TEST_F(TrunkArmUnitsTest, BellowsAreReadByIndexAndWrittenByNumber) {
    const Floats readings{0.5f, 1.5f, 2.5f};
    const struct {
        int address;
        float value;
    } cases[] = {{0, 0.5f}, {2, 2.5f}, {3, 0.0f}, {-1, 0.0f}};
    for (const auto& c : cases)
        run("Tolvar Bellows Reader",
            {{{{"proboa_readings", readings}}, {}, {out("value", c.value)}, {}}, {{}, {}, {out("value", c.value)}, {}}},
            {{"address", c.address}}, std::to_string(c.address));
    // With no readings at all, index 0 also gives 0.
    run("Tolvar Bellows Reader", {{{}, {}, {out("value", 0.0f)}, {}}}, {{"address", 0}}, "no readings");
    // The writer's device output is "proboa_b" followed by the address, so address 3 writes
    // "proboa_b3".
    run("Tolvar Bellows Writer", {{{}, {{"value", 0.75}}, {}, {out("proboa_b3", 0.75)}}}, {{"address", 3}});
}

// Four readings fill poti1 to poti4, and poti5 and poti6 get 0. Of seven readings, only the first
// six are used.
TEST_F(TrunkArmUnitsTest, TheStringPotentiometersFillSixOutputs) {
    run("Tolvar String Potis", {{{{"proboa_string_potis", Floats{1, 2, 3, 4}}},
                                 {},
                                 {out("poti1", 1.0f), out("poti2", 2.0f), out("poti3", 3.0f), out("poti4", 4.0f),
                                  out("poti5", 0), out("poti6", 0)},
                                 {}},
                                {{{"proboa_string_potis", Floats{1, 2, 3, 4, 5, 6, 7}}},
                                 {},
                                 {out("poti1", 1.0f), out("poti2", 2.0f), out("poti3", 3.0f), out("poti4", 4.0f),
                                  out("poti5", 5.0f), out("poti6", 6.0f)},
                                 {}}});
}

// s is the sine of 60 degrees, so (s, -0.5) and (-s, 0.5) are unit vectors pointing in opposite
// directions. The first fills b0 and b2 fully, the second fills only b1. A vector longer than 1
// acts like its unit vector, so (0, -5) gives the same result as (0, -1).
TEST_F(TrunkArmUnitsTest, ABendGivesThePressuresOfTheThreeBellows) {
    const float s = std::sqrt(3.0f) * 0.5f;
    const struct {
        float x, y;
        float b0, b1, b2;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {0, -1, 1, 0, 0},
        {0, -5, 1, 0, 0},  // clamped to length 1
        {0.5f, 0, 0.380f, 0, 0.761f},
        {s, -0.5f, 1, 0, 1},
        {-s, 0.5f, 0, 1, 0},
        {0, 0.5f, 0, 0.634f, 0.634f},
    };
    for (const auto& c : cases) {
        // The unit is built and started with no steps, then its inputs are set by hand so that
        // each case runs one step on a fresh unit.
        const auto robot = run("Tolvar Segment XY", {}, {});
        ASSERT_TRUE(robot);
        robot->vars.inputs["x"] = Variant(c.x);
        robot->vars.inputs["y"] = Variant(c.y);
        robot->unit->step();
        const Events written = robot->vars.take();
        // Even the all-zero case writes all three outputs, in the order b0, b1, b2.
        ASSERT_EQ(written.size(), 3u);
        const float expected[] = {c.b0, c.b1, c.b2};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(written[i].what, "output b" + std::to_string(i));
            EXPECT_TRUE(written[i].value.is<float>());
            // The expected pressures are rounded to three decimals, hence the tolerance of 1e-3.
            EXPECT_NEAR(written[i].value.toFloat(), expected[i], 1e-3) << c.x << ' ' << c.y << " b" << i;
        }
    }
}

// Opener table: "open" wins over "close" and gives two false valves. "close" alone sets both
// valves. Neither command leaves only rel2 set.
TEST_F(TrunkArmUnitsTest, TheGripperCommandsBecomeValveStates) {
    const struct {
        bool open, close, rel1, rel2;
    } opener[] = {{true, false, false, false},
                  {true, true, false, false},
                  {false, true, true, true},
                  {false, false, false, true}};
    for (const auto& c : opener)
        run("Tolvar Gripper Opener",
            {{{}, {{"open", c.open}, {"close", c.close}}, {out("rel1", c.rel1), out("rel2", c.rel2)}, {}}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A negative angle goes to b7 as its magnitude (-30 gives b7 30), and a positive one goes to
    // b8 unchanged. Zero and NaN both write 0 to b7 and b8.
    const struct { float rotate, b7, b8; } rotate[] = {{-30, 30, 0}, {12.5f, 0, 12.5f}, {0, 0, 0}, {nan, 0, 0}};
    for (const auto& c : rotate)
        run("Tolvar Gripper Rotate", {{{}, {{"rotate", c.rotate}}, {out("b7", c.b7), out("b8", c.b8)}, {}}});
}

}  // namespace
