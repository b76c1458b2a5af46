// The reader and writer units of data-exchange channels as the engine drives them: a reader passes each new
// value of its device input on, a writer hands each new input value to its device output, both by the name of
// their variant; without a device they do nothing.

#include <iotest/Support.h>

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvek::core::Variant;

/// A unit's callback whose variant has a name of the test's choosing.
class ChannelUnitVariables : public plugintest::UnitVariables {
public:
    // The variant name the channel unit reads its device input by (reader) or writes its device
    // output by (writer); load sets it before each unit is built.
    std::string variant;
    const char* getVariantName() const override { return variant.c_str(); }
};

class ChannelUnitsTest : public ::testing::Test {
protected:
    // The module is loaded once for the whole suite; when it cannot be loaded, interface_ stays
    // null and loadInterface has already added a test failure.
    static void SetUpTestSuite() {
        interface_ = plugintest::loadInterface(PLUGIN_MODULE_DIR, "blk_dataexchange_channel_sim");
    }

    // Attaches the fixture's device to the unit callback and names its variant, then asks the
    // interface for the unit; a type id the module does not serve gives an empty pointer, which
    // the tests read as false.
    iotest::Owned<plugin::simulation::Unit> load(const std::string& typeId, const std::string& variant) {
        unitVars.variant = variant;
        unitVars.device = &deviceVars;
        return iotest::Owned<plugin::simulation::Unit>(interface_->loadUnit(typeId.c_str(), delegate));
    }

    static plugin::simulation::Interface* interface_;
    iotest::DeviceVariables deviceVars;
    ChannelUnitVariables unitVars;
    // Holds a pointer to unitVars, which is declared above it and so is constructed first.
    plugin::simulation::UnitDelegate delegate{&unitVars};
};

plugin::simulation::Interface* ChannelUnitsTest::interface_ = nullptr;

// Five channel types times two roles make ten ids, each of which must give a unit: readers step
// every cycle, writers on input change.
TEST_F(ChannelUnitsTest, EveryChannelTypeHasAReaderAndAWriterAndNothingElseIsServed) {
    ASSERT_NE(interface_, nullptr);
    for (const char* type : {"U32", "I32", "Float32", "String", "Float Array"}) {
        for (const char* role : {"Reader", "Writer"}) {
            const std::string id = std::string("Orvek GmbH Data Exchange ") + role + " " + type;
            auto unit = load(id, "x");
            ASSERT_TRUE(unit) << id;
            EXPECT_EQ(unit->behavior(), std::string(role) == "Reader" ? plugin::simulation::UnitBehavior_EveryCycle
                                                                      : plugin::simulation::UnitBehavior_OnInputChange)
                << id;
        }
    }
    // An unknown channel type, a missing channel type, another role and the empty id must each
    // give no unit.
    for (const char* other : {"Orvek GmbH Data Exchange Reader Float64", "Orvek GmbH Data Exchange Reader",
                              "Orvek GmbH Data Exchange Server", ""})
        EXPECT_FALSE(load(other, "x")) << other;
}

TEST_F(ChannelUnitsTest, AReaderPassesOnEachNewValueOfItsDeviceInput) {
    auto reader = load("Orvek GmbH Data Exchange Reader Float32", "speed");
    ASSERT_TRUE(reader);
    // start clears the stamp of the last value passed on, and the device input has never been
    // written, so the first step reads an empty value and writes nothing.
    reader->start();
    reader->step();
    EXPECT_TRUE(unitVars.take().empty()) << "no value yet";

    deviceVars.set(deviceVars.inputs, "speed", 1.5f);
    reader->step();
    // The second step sees the same stamp as the first, so only one output event is expected.
    reader->step();
    std::vector<iotest::Event> events = unitVars.take();
    ASSERT_EQ(events.size(), 1u) << "a value is passed on once";
    EXPECT_EQ(events[0].what, "output value");
    EXPECT_EQ(events[0].value, Variant(1.5f));

    // Setting an equal value again makes a new Variant with its own id; the reader compares ids,
    // not values, so it passes this one on.
    deviceVars.set(deviceVars.inputs, "speed", 1.5f);
    reader->step();
    EXPECT_EQ(unitVars.take().size(), 1u) << "a new value, though equal";

    // With no device, step returns before reading, so the new 2.5 is never passed on.
    unitVars.device = nullptr;
    deviceVars.set(deviceVars.inputs, "speed", 2.5f);
    reader->step();
    EXPECT_TRUE(unitVars.take().empty());
}

TEST_F(ChannelUnitsTest, AWriterHandsItsInputToTheDeviceOutputOfItsVariant) {
    auto writer = load("Orvek GmbH Data Exchange Writer String", "textw");
    ASSERT_TRUE(writer);
    // Input "value" has never been set, so the read is empty and nothing reaches the device.
    writer->step();
    EXPECT_TRUE(deviceVars.take().empty()) << "no input value";
    unitVars.set(unitVars.inputs, "value", std::string("hello"));
    writer->step();
    const std::vector<iotest::Event> events = deviceVars.take();
    ASSERT_EQ(events.size(), 1u);
    // The device output is named after the variant, here "textw", not after the unit's input.
    EXPECT_EQ(events[0].what, "output textw");
    EXPECT_EQ(events[0].value, Variant(std::string("hello")));
}

} // namespace
