// The digital input, digital output and relay units: readers write a changed state only; writers raise their
// usage counter and write their output in every step, the digital output as a bool, the array as an int, the
// relay passing its input on unchanged.

#include "RobotUnitTest.h"

namespace {

using namespace robottest;

using IoUnitsTest = RobotUnitTest;

TEST_F(IoUnitsTest, TheReadersWriteAChangedStateOnly) {
    const struct {
        const char* suffix;
        const char* key;
        const char* output;
    } readers[] = {{"Digital Input", "din2", "value"},
                   {"Digital Output Reader", "doutstatus2", "status"},
                   {"Relay Reader", "relaystatus2", "status"}};
    for (const auto& reader : readers) {
        // false at the first step equals the value remembered by start: nothing is written.
        run(reader.suffix,
            {{{{reader.key, false}}, {}, {}, {}},
             {{{reader.key, true}}, {}, {out(reader.output, true)}, {}},
             {{{reader.key, true}, {"din0", false}}, {}, {}, {}},
             // A number, as the robot's digital inputs come, counts as true when not 0.
             {{{reader.key, 0}}, {}, {out(reader.output, false)}, {}},
             {{{reader.key, 1}}, {}, {out(reader.output, true)}, {}}},
            {{"address", 2}});
        run(reader.suffix, {{{{reader.key, true}}, {}, {out(reader.output, true)}, {}}}, {{"address", 2}},
            "true at the first step");
    }
}

TEST_F(IoUnitsTest, TheArrayReaderWritesTheStatesAsBits) {
    run("Digital Output Array Reader",
        {{{{"doutstatus1", true}, {"doutstatus3", true}}, {}, {out("status", 10)}, {}},
         {{}, {}, {}, {}},
         {{{"doutstatus7", true}}, {}, {out("status", 138)}, {}},
         {{{"doutstatus1", false}, {"doutstatus8", true}}, {}, {out("status", 136)}, {}}});
}

TEST_F(IoUnitsTest, TheWritersRaiseTheirCounterAndWriteEveryStep) {
    run("Digital Output",
        {{{}, {{"value", 1.0f}}, {}, {state("numDout2", 1u), out("dout2", true)}},
         {{}, {}, {}, {state("numDout2", 2u), out("dout2", true)}},
         {{}, {{"value", false}}, {}, {state("numDout2", 3u), out("dout2", false)}}},
        {{"address", 2}});
    run("Digital Output Array", {{{}, {{"value", 5}}, {}, {state("numDoutArray", 1u), out("doutArray", 5)}},
                                 {{}, {{"value", 7.0f}}, {}, {state("numDoutArray", 2u), out("doutArray", 7)}}});
    // The relay passes its value on as it comes.
    run("Relay",
        {{{}, {{"value", 0.5f}}, {}, {state("numRelay1", 1u), out("relay1", 0.5f)}},
         {{}, {{"value", true}}, {}, {state("numRelay1", 2u), out("relay1", true)}}},
        {{"address", 1}});
}

TEST_F(IoUnitsTest, TwoWritersOfOneOutputBothCountAndTheLaterWriteDecides) {
    const auto first = build("Digital Output", {{"address", 0}});
    ASSERT_TRUE(first);
    const auto second = attach("Digital Output", {{"address", 0}}, first->device);
    ASSERT_TRUE(second);
    // The device's read pass left the counter at 0.
    first->device.state["numDout0"] = Variant(0u);
    first->vars.inputs["value"] = Variant(true);
    second->vars.inputs["value"] = Variant(false);
    first->unit->step();
    second->unit->step();
    EXPECT_EQ(first->device.take(),
              (Events{state("numDout0", 1u), out("dout0", true), state("numDout0", 2u), out("dout0", false)}));
}

TEST_F(IoUnitsTest, TheRelayPassesItsInputsValueItself) {
    const auto relay = build("Relay", {{"address", 0}});
    ASSERT_TRUE(relay);
    const Variant value(42);
    relay->vars.inputs["value"] = value;
    relay->unit->step();
    EXPECT_EQ(relay->device.outputs["relay0"].getId(), value.getId());
}

}  // namespace
