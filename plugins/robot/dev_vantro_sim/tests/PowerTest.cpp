// The power supply's sub-devices: the battery's readings as inputs, the chargers' status, error and version reports
// as state variables of their own charger number, and the battery-pack charger's JSON messages as seven inputs while
// a run publishes them. The simulated robot reports every second; odd reports are given to the callbacks directly.

#include "RobotFixture.h"

#include <Power.h>

#include <orvek/core/Vector.h>

#include <algorithm>
#include <cstddef>

namespace {

using namespace vantrotest;
using orvek::core::Vector;

/// The texts of the events since the last take, with their values.
std::vector<std::string> written(DeviceValues& values) {
    std::vector<std::string> texts;
    for (const Event& event : values.take())
        texts.push_back(event.what + " = " + event.value.toString());
    return texts;
}

class PowerTest : public LinkedRobotTest {
protected:
    std::vector<orvek::vantro::api2::ComObject*> boundBeforeConnecting() override {
        charger0.setChargerNumber(0);
        charger1.setChargerNumber(1);
        charger2.setChargerNumber(2);
        return {&battery, &charger0, &charger1, &charger2, &packs};
    }

    /// The last `count` events whose text begins with `prefix`, with their values.
    std::vector<std::string> last(const std::string& prefix, std::size_t count) {
        std::vector<std::string> found;
        for (const std::string& text : written(values_))
            if (text.rfind(prefix, 0) == 0)
                found.push_back(text);
        if (found.size() > count)
            found.erase(found.begin(), found.end() - static_cast<std::ptrdiff_t>(count));
        return found;
    }

    vantro::MyBattery battery{delegate_};
    vantro::MyCharger charger0{delegate_};
    vantro::MyCharger charger1{delegate_};
    vantro::MyCharger charger2{delegate_};
    vantro::MyKordanCharger packs{delegate_};
};

TEST_F(PowerTest, TheBatterysReadingsArriveAsSevenInputsInOrder) {
    simulator_->modifyRobot([](vantrosim::Robot& robot) {
        robot.batteryVoltage = 20.5;
        robot.batteryType = "LiFePO4";
        robot.externalPower = true;
    });
    // A reading from before the change may still wait: pump until the changed one has come.
    ASSERT_TRUE(api2test::pumpUntil(
        com, [&] { return values_.input("batteryType") == Variant(std::string("LiFePO4")); }));
    std::vector<std::string> inputs = last("input ", 7);
    for (std::string& text : inputs)
        text = text.substr(0, text.find(" = "));
    EXPECT_EQ(inputs, (std::vector<std::string>{"input power_voltage", "input power_current", "input ext_power",
                                                "input num_chargers", "input batteryType", "input batteryLow",
                                                "input batteryLowShutdownCounter"}));
    EXPECT_NEAR(values_.input("power_voltage").toFloat(), 20.5f, 0.01f);
    EXPECT_TRUE(values_.input("power_current").is<float>());
    EXPECT_EQ(values_.input("ext_power"), Variant(true));
    EXPECT_EQ(values_.input("num_chargers"), Variant(3));
    EXPECT_EQ(values_.input("batteryLow"), Variant(true));
    const Variant counter = values_.input("batteryLowShutdownCounter");
    EXPECT_TRUE(counter.is<int>());
    EXPECT_GE(counter.toInt(), 0);
}

TEST_F(PowerTest, EachChargerReportsUnderItsOwnNumberAndAnErrorLeavesTheStatusAlone) {
    // The versions came when the session began, one per charger (the simulated ones differ in their patch).
    for (const char* version : {"state charger0_version", "state charger1_version", "state charger2_version"})
        ASSERT_TRUE(pumpUntilWritten(version)) << version;
    EXPECT_EQ(values_.stateValue("charger0_version"), Variant(std::string("1.4.12")));
    EXPECT_EQ(values_.stateValue("charger2_version"), Variant(std::string("1.4.14")));

    // External power: the chargers charge.
    simulator_->modifyRobot([](vantrosim::Robot& robot) {
        robot.externalPower = true;
        robot.batteryVoltage = 24;
    });
    ASSERT_TRUE(api2test::pumpUntil(
        com, [&] { return values_.stateValue("charger1_state") == Variant(std::string("charging")); }));
    EXPECT_EQ(values_.stateValue("charger1_state_number"), Variant(1));
    EXPECT_EQ(values_.stateValue("charger1_chargingCurrent"), Variant(1.5f));
    for (const char* key : {"charger1_batteryVoltage", "charger1_bat1temp", "charger1_bat2temp"})
        EXPECT_TRUE(values_.stateValue(key).is<float>()) << key;
    EXPECT_TRUE(values_.stateValue("charger1_time").is<unsigned int>());

    values_.take();
    const Variant stateBefore = values_.stateValue("charger2_state");
    simulator_->raiseChargerError(2, "Battery 1 too hot");
    ASSERT_TRUE(pumpUntilWritten("state charger2_error"));
    std::vector<std::string> charger2;
    for (const Event& event : values_.take())
        if (event.what.rfind("state charger2", 0) == 0)
            charger2.push_back(event.what);
    // The robot's status report of each second may come around the error; the error's own report is its time
    // followed by the error, and the charger's state stays as it was.
    const auto error = std::find(charger2.begin(), charger2.end(), "state charger2_error");
    ASSERT_NE(error, charger2.end());
    ASSERT_NE(error, charger2.begin());
    EXPECT_EQ(*(error - 1), "state charger2_time");
    EXPECT_EQ(values_.stateValue("charger2_state"), stateBefore);
    EXPECT_EQ(values_.stateValue("charger2_error"), Variant(std::string("Battery 1 too hot")));
}

TEST_F(PowerTest, BatteryPackMessagesArePublishedWhileARunPublishesThem) {
    ASSERT_TRUE(pumpUntilWritten("state charger0_state")) << "the robot's reports of a second have come";
    EXPECT_EQ(values_.count("input kordan_voltages"), 0u) << "no run: device inputs do not exist";

    // The simulated charger holds two packs of half the robot's voltage.
    packs.start();
    values_.take();
    ASSERT_TRUE(pumpUntilWritten("input kordan_charger_message"));
    EXPECT_EQ(last("input kordan_", 7).size(), 7u);
    EXPECT_EQ(values_.input("kordan_accu_connected"), Variant(Vector<bool>{true, true}));
    EXPECT_TRUE(values_.input("kordan_accu_loading").is<Vector<bool>>());
    const Vector<float> voltages = values_.input("kordan_voltages").value<Vector<float>>();
    ASSERT_EQ(voltages.size(), 2u);
    EXPECT_NEAR(voltages[0], simulator_->robot().batteryVoltage / 2, 0.1);
    EXPECT_TRUE(values_.input("kordan_capacities").is<Vector<float>>());
    EXPECT_TRUE(values_.input("kordan_charger_message").is<std::string>());
    packs.stop();
}

TEST(KordanEventTest, AMessageGivesSevenInputsFromItsPayloadAndOnlyWhilePublishing) {
    DeviceValues values;
    plugin::simulation::DeviceDelegate delegate(&values);
    vantro::MyKordanCharger packs(delegate);
    const std::string message =
        R"({"TYPE":"KordanChargerState","payload":{"time":[1],"accuLoading":[1,0,2],"accuConnected":[true,1],)"
        R"("externalPower":[0,"x"],"chargerConnected":[1],"voltages":[17.9,18.2],"message":"charging"}})";
    packs.chargerJsonEvent(message.data(), static_cast<unsigned int>(message.size()));
    EXPECT_TRUE(values.take().empty());

    packs.start();
    packs.chargerJsonEvent(message.data(), static_cast<unsigned int>(message.size()));
    EXPECT_EQ(written(values), (std::vector<std::string>{
                                   "input kordan_accu_loading = (true false true)",
                                   "input kordan_accu_connected = (false true)",
                                   "input kordan_external_power_connected = (false false)",
                                   "input kordan_charger_connected = (true)", "input kordan_voltages = (17.9 18.2)",
                                   "input kordan_capacities = ()", "input kordan_charger_message = charging"}));

    // A message that is no JSON changes nothing; one without a payload empties all seven.
    packs.chargerJsonEvent("{\"payload\":", 11);
    EXPECT_TRUE(values.take().empty());
    packs.chargerJsonEvent("{}", 2);
    EXPECT_EQ(written(values).size(), 7u);
    EXPECT_EQ(values.input("kordan_accu_loading"), Variant(Vector<bool>()));
    EXPECT_EQ(values.input("kordan_charger_message"), Variant(std::string()));

    packs.stop();
    packs.chargerJsonEvent("{}", 2);
    EXPECT_TRUE(values.take().empty());
}

TEST(ChargerEventTest, AVersionIsDottedDecimalAndAChargerBeyondTheDeclaredThreePublishesNothing) {
    DeviceValues values;
    plugin::simulation::DeviceDelegate delegate(&values);
    vantro::MyCharger charger(delegate);
    charger.chargerVersionEvent(2, 0, 15);
    EXPECT_TRUE(values.take().empty()) << "no number yet";
    charger.setChargerNumber(2);
    charger.chargerVersionEvent(2, 0, 15);
    EXPECT_EQ(written(values), std::vector<std::string>{"state charger2_version = 2.0.15"});
    charger.chargerStatusEvent(7, 24.5f, 0.5f, 30, 31, 4, nullptr);
    EXPECT_EQ(written(values), (std::vector<std::string>{
                                   "state charger2_time = 7", "state charger2_batteryVoltage = 24.5",
                                   "state charger2_chargingCurrent = 0.5", "state charger2_bat1temp = 30",
                                   "state charger2_bat2temp = 31", "state charger2_state_number = 4",
                                   "state charger2_state = "}));
    charger.setChargerNumber(3);
    charger.chargerErrorEvent(1, "lost");
    charger.chargerVersionEvent(1, 0, 0);
    EXPECT_TRUE(values.take().empty());
}

} // namespace
