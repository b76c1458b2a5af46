// The connection, distance sensor, gyroscope, power, power output, gripper, shutdown and battery-pack units: what
// they read from the robot device, convert and write, and what they hand the device.

#include "RobotUnitTest.h"

#include <orvek/core/Vector.h>

namespace {

using namespace robottest;
using Floats = orvek::core::Vector<float>;
using Flags = orvek::core::Vector<bool>;

/// Radians (or radians per second) as the units write them in degrees.
float degrees(float radians) { return radians * 180.0f / 3.1415927f; }

using SensorPowerUnitsTest = RobotUnitTest;

TEST_F(SensorPowerUnitsTest, TheConnectionIsWrittenWhenItChanges) {
    // Both connection units read the same device inputs. The first step's 0 and false write
    // nothing, so they match what the unit holds after start. After that, each value is written on
    // its own when only it changes.
    for (const char* suffix : {"Connection", "Connection2"})
        run(suffix, {{{{"connection_quality", 0.0f}, {"connection_connected", false}}, {}, {}, {}},
                     {{{"connection_quality", 0.75f}, {"connection_connected", true}},
                      {},
                      {out("quality", 0.75f), out("connected", true)},
                      {}},
                     {{{"connection_quality", 0.5f}}, {}, {out("quality", 0.5f)}, {}},
                     {{{"connection_connected", false}}, {}, {out("connected", false)}, {}}});
}

TEST_F(SensorPowerUnitsTest, ADistanceSensorGivesItsHeadingAtEachStartAndItsVoltageWhenItChanges) {
    const auto robot = build("Distance Sensor", {{"address", 3}});
    ASSERT_TRUE(robot);
    // Two runs on one unit: each start writes the heading again, and the zero reading after it
    // again writes nothing, just as in the first run.
    for (int run = 0; run < 2; ++run) {
        robot->device.inputs["distance3"] = Variant(0.0f);
        robot->unit->start();
        EXPECT_EQ(robot->vars.take(), Events{out("heading", 120.0f)});
        robot->step({{{"distance3", 0.0f}}, {}, {}, {}}, "no obstacle");
        robot->step({{{"distance3", 1.5f}}, {}, {out("value", 1.5f)}, {}}, "an obstacle");
        robot->step({{{"distance3", 1.5f}}, {}, {}, {}}, "still there");
        robot->unit->stop();
    }
}

TEST_F(SensorPowerUnitsTest, TheGyroscopesWriteBothValuesInDegreesWhenEitherChanges) {
    const struct {
        const char* suffix;
        const char* angle;
        const char* rate;
    } gyroscopes[] = {{"Gyroscope", "gyro_angle", "gyro_rate"}, {"Gyroscope Ext", "gyro_ext_angle", "gyro_ext_rate"}};
    // The first step repeats the starting values and writes nothing. Then 1.5707964 rad goes out
    // as about 90 degrees, with the unchanged rate written alongside it.
    for (const auto& gyroscope : gyroscopes)
        run(gyroscope.suffix,
            {{{{gyroscope.angle, 0.0f}, {gyroscope.rate, 0.0f}}, {}, {}, {}},
             {{{gyroscope.angle, 1.5707964f}}, {}, {out("angle", degrees(1.5707964f)), out("rate", 0.0f)}, {}},
             // The comparison is made on the raw values: only the rate changed, both are written.
             {{{gyroscope.rate, -0.25f}}, {}, {out("angle", degrees(1.5707964f)), out("rate", degrees(-0.25f))}, {}},
             {{}, {}, {}, {}}});
}

TEST_F(SensorPowerUnitsTest, PowerValuesAreWrittenWhenTheyChange) {
    // In the first step only the voltage is written, since a current of 0 is unchanged. Then only
    // the current changes, and then nothing does.
    run("Power Management", {{{{"power_current", 0.0f}, {"power_voltage", 24.5f}}, {}, {out("voltage", 24.5f)}, {}},
                             {{{"power_current", 1.25f}}, {}, {out("current", 1.25f)}, {}},
                             {{}, {}, {}, {}}});
}

TEST_F(SensorPowerUnitsTest, ThePowerOutputAndTheGripperCountTheirUseAndPassTheirSetPointOn) {
    // Each step raises the device counter and hands the set point on as it comes, so the int 25
    // stays an int. The read current is written only when it changes.
    run("Power Output",
        {{{{"poweroutput_current", 0.6f}},
          {{"setpoint", 50.0f}},
          {out("current", 0.6f)},
          {state("numPowerOutputs", 1u), out("poweroutput_setValue", 50.0f)}},
         {{}, {{"setpoint", 25}}, {}, {state("numPowerOutputs", 2u), out("poweroutput_setValue", 25)}}});
    // Opened and closed are written only on change, so closed false in the first step stays
    // unwritten; in the second step both change.
    run("Gripper", {{{{"gripper_isOpened", true}, {"gripper_isClosed", false}},
                     {{"open", false}},
                     {out("opened", true)},
                     {state("numGrippers", 1u), out("gripper_open", false)}},
                    {{{"gripper_isOpened", false}, {"gripper_isClosed", true}},
                     {{"open", true}},
                     {out("opened", false), out("closed", true)},
                     {state("numGrippers", 2u), out("gripper_open", true)}}});
    // The shutdown request goes to the device with no usage counter.
    run("Shutdown", {{{}, {{"shutdown", true}}, {}, {out("shutdown", true)}}});
}

TEST_F(SensorPowerUnitsTest, ABatteryPackIsReportedAtEachNewVoltagesValue) {
    // Number 2 picks the third entry of each vector: 24.3 V, capacity 0.7, loading and connected.
    const Floats voltages(Floats::container{24.1f, 24.2f, 24.3f});
    const Floats capacities(Floats::container{0.5f, 0.6f, 0.7f});
    const Flags loading(Flags::container{false, false, true});
    const Flags connected(Flags::container{true, true, true});
    const Values packs{
        {"kordan_capacities", capacities}, {"kordan_accu_loading", loading}, {"kordan_accu_connected", connected}};
    Values third = packs;
    third.emplace_back("kordan_voltages", voltages);
    // The second step leaves the voltages variable as it was, so emptying the capacities reports
    // nothing.
    const auto robot = run(
        "Kordan Battery",
        {{third, {}, {out("voltage", 24.3f), out("capacity", 0.7f), out("loading", true), out("connected", true)}, {}},
         // The same voltages value: nothing, even when the other vectors changed.
         {{{"kordan_capacities", Floats()}}, {}, {}, {}}},
        {{"number", 2}});
    ASSERT_TRUE(robot);
    // start does not make it report again.
    robot->unit->start();
    robot->step({{}, {}, {}, {}}, "after start");

    Values fourth = packs;
    fourth.emplace_back("kordan_voltages", voltages);
    // When the vectors cannot give a pack, the unit writes all zero and false once, in the first
    // step.
    const Events zeros{out("voltage", 0.0f), out("capacity", 0.0f), out("loading", false), out("connected", false)};
    // Number 3 lies past the three entries. In the next case, number 1 has a voltage but no second
    // capacity and no flags at all, which also gives zeros.
    run("Kordan Battery", {{fourth, {}, zeros, {}}}, {{"number", 3}}, "a pack the charger lacks");
    // A pack missing in one vector only, and a negative number.
    run("Kordan Battery",
        {{{{"kordan_voltages", voltages}, {"kordan_capacities", Floats(Floats::container{1.0f})}}, {}, zeros, {}}},
        {{"number", 1}}, "a short vector");
    // A number of -1 gives the same zeros as a number past the end.
    run("Kordan Battery", {{third, {}, zeros, {}}}, {{"number", -1}}, "a negative number");
}

}  // namespace
