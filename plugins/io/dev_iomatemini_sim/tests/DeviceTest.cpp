// The mini USB box as the engine drives it: the module entered through its entry symbol, the device connected
// (open), read and written once per cycle, reset through its direct execution and disconnected, over the fake
// box. The disconnection reaches the engine through the device thread's event loop, which the tests run.

#include "FakeBox.h"

#include <iotest/Support.h>

#include <plugin/simulation/Device.h>
#include <plugin/simulation/Interface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using iomatemini::test::FakeBox;
using iotest::waitFor;
using orvek::core::Variant;
using namespace std::chrono_literals;

const auto* const application = ::testing::AddGlobalTestEnvironment(new iotest::ApplicationEnvironment);

const char* const typeId = "Orvek GmbH Brandel Io Mate Mini";

std::vector<std::string> whats(const std::vector<iotest::Event>& events) {
    std::vector<std::string> texts;
    for (const iotest::Event& event : events)
        texts.push_back(event.what);
    return texts;
}

class DeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { interface_ = plugintest::loadInterface(PLUGIN_MODULE_DIR, "dev_iomatemini_sim"); }

    void SetUp() override {
        ASSERT_NE(interface_, nullptr);
        device.reset(interface_->loadDevice(typeId, delegate, nullptr));
        ASSERT_TRUE(device);
    }

    void connect() {
        device->open();
        ASSERT_TRUE(device->isConnected());
        vars.take();
    }

    /// Waits until the box received an output command with that value after the ones it had.
    bool outputArrives(int value) {
        return waitFor([&] {
            const std::vector<int> outputs = box.outputs();
            return std::find(outputs.begin(), outputs.end(), value) != outputs.end();
        });
    }

    static plugin::simulation::Interface* interface_;
    FakeBox box;
    iotest::DeviceVariables vars;
    plugin::simulation::DeviceDelegate delegate{&vars};
    iotest::Owned<plugin::simulation::Device> device;
};

plugin::simulation::Interface* DeviceTest::interface_ = nullptr;

TEST_F(DeviceTest, TheModuleServesTheMiniBoxUnderItsIdOnly) {
    EXPECT_EQ(interface_->getPluginInfo(),
              plugin::plugin::PluginInfo("Orvek GmbH", "Iomate Mini", "not specified", -1, -1, -1, -1));
    for (const char* other : {"Orvek GmbH Brandel Io Mate", "Orvek GmbH Brandel Io Mate Mini ", ""})
        EXPECT_EQ(interface_->loadDevice(other, delegate, nullptr), nullptr) << other;
    EXPECT_EQ(interface_->loadDevice(nullptr, delegate, nullptr), nullptr);
    plugin::simulation::UnitDelegate unitDelegate(nullptr);
    EXPECT_EQ(interface_->loadUnit(typeId, unitDelegate), nullptr);
    EXPECT_FALSE(device->isConnected());
}

TEST_F(DeviceTest, ConnectingPostsTheAttemptAndReportsTheDeviceConnectedOnce) {
    device->open();
    EXPECT_EQ(whats(vars.take()), (std::vector<std::string>{"message 0", "connected"}));
    EXPECT_TRUE(device->isConnected());
    // Already connected: nothing is posted and the box is not touched. The worker sets its read time-out when it
    // starts, which may come late on a busy machine: it has done so once it sends its first command.
    ASSERT_TRUE(waitFor([&] { return !box.commandsSinceSetup().empty(); }));
    box.forget();
    device->open();
    EXPECT_TRUE(vars.take().empty());
    EXPECT_TRUE(box.calls().empty());

    device->close();
    EXPECT_FALSE(device->isConnected());
    EXPECT_TRUE(waitFor([&] { return vars.whats() == std::vector<std::string>{"disconnected"}; }));
}

TEST_F(DeviceTest, WithoutABoxTheAttemptEndsInNotFoundAndNoException) {
    box.bridge->bridges.clear();
    EXPECT_NO_THROW(device->open());
    const std::vector<iotest::Event> events = vars.take();
    EXPECT_EQ(whats(events), (std::vector<std::string>{"message 0", "message 1000"}));
    for (const iotest::Event& event : events)
        EXPECT_TRUE(event.value.isEmpty());
    EXPECT_FALSE(device->isConnected());
}

TEST_F(DeviceTest, EveryReadPublishesTheInputByteAsANewValueWhileConnectedAndTheIntegerZeroOtherwise) {
    device->read();
    Variant first = vars.inputs["port0_input"];
    ASSERT_TRUE(first.is<std::int32_t>());
    EXPECT_EQ(first.value<std::int32_t>(), 0);

    box.setInputWord(0x0105);
    connect();
    ASSERT_TRUE(waitFor([&] {
        device->read();
        return vars.inputs["port0_input"].is<std::uint8_t>() && vars.inputs["port0_input"].value<std::uint8_t>() == 5;
    }));
    device->read();
    first = vars.inputs["port0_input"];
    device->read();
    const Variant second = vars.inputs["port0_input"];
    EXPECT_EQ(first, second);
    EXPECT_NE(first.getId(), second.getId()) << "each read is a new value";
}

TEST_F(DeviceTest, WritesSendTheOutputAsAnEightBitValueWhileConnectedAndStopZeroesIt) {
    vars.set(vars.outputs, "port0_output", 10);
    device->write();
    connect();
    iotest::settle(50ms);
    EXPECT_EQ(box.outputs(), std::vector<int>(box.outputs().size(), 0)) << "nothing written before the connection";

    device->write();
    EXPECT_TRUE(outputArrives(10));
    // 300 is no unsigned 8-bit value: the box gets what the conversion makes of it, never more than 255.
    vars.set(vars.outputs, "port0_output", 300);
    device->write();
    vars.set(vars.outputs, "port0_output", 7.6f);
    iotest::settle(100ms);
    for (int value : box.outputs())
        EXPECT_LE(value, 255);
    device->write();
    EXPECT_TRUE(outputArrives(7));

    box.forget();
    device->start();
    device->stop();
    EXPECT_TRUE(waitFor([&] { return !box.outputs().empty() && box.outputs().back() == 0; }));
}

TEST_F(DeviceTest, TheDirectExecutionResetsTheBoxWhateverItsArguments) {
    connect();
    const Variant answer = device->simulationDirectExec(Variant(17), Variant(std::string("x")));
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_EQ(whats(vars.take()), std::vector<std::string>{"message 1001"});
    EXPECT_TRUE(waitFor([&] { return box.latches().size() == 2; }));
}

TEST_F(DeviceTest, AnUnpluggedBoxIsReportedDisconnectedThroughTheEventLoop) {
    connect();
    box.bridge->unplug();
    EXPECT_TRUE(waitFor([&] { return vars.whats() == std::vector<std::string>{"disconnected"}; }));
    EXPECT_FALSE(device->isConnected());
    device->read();
    EXPECT_TRUE(vars.inputs["port0_input"].is<std::int32_t>());
}

TEST_F(DeviceTest, ASilentBoxIsReportedDisconnectedAfterItsReadTimeOuts) {
    connect();
    box.silence();
    EXPECT_TRUE(waitFor([&] { return vars.whats() == std::vector<std::string>{"disconnected"}; }, 5000ms));
    EXPECT_FALSE(device->isConnected());
}

TEST_F(DeviceTest, DestroyingAConnectedDeviceStopsTheBoxWithoutAReport) {
    connect();
    device.reset();
    iotest::settle(50ms);
    EXPECT_TRUE(vars.take().empty());
    EXPECT_FALSE(box.isOpen());
}

} // namespace
