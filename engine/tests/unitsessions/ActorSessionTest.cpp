// The run-time side of a unit without plug-in: its values live in variable sessions seeded from
// the model, unknown names warn with their exact texts, the fire flag and new input data decide
// when it fires, and reset returns it to the model's values.

#include <common/UnknownNames.h>
#include <unitsessions/SessionTestSupport.h>

#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sim/session/VariableSession.h>

#include <lumutil/PluginInfo.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using lumgen::test::fire;
using lumgen::test::PlainSession;
using lumgen::test::Recorder;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

using ActorSessionTest = lumgen::test::SessionFixture;

// Input a and label are written on the model before the session is made, so the session starts
// with those values. The Sum type gives two inputs, one output and three state variables.
TEST_F(ActorSessionTest, TheSessionHoldsTheRunValuesAndLeavesTheModelAlone) {
    const auto sum = unit("adder", "Orvek GmbH Sum");
    ASSERT_TRUE(sum);
    sum->getInConnector("a")->write(Variant(1.5f));
    sum->getStateVariable("label")->write(Variant(std::string("start")));
    PlainSession session(sum);

    EXPECT_EQ(session.getInputSessions().size(), 2u);
    EXPECT_EQ(session.getOutputSessions().size(), 1u);
    EXPECT_EQ(session.getStateVariableSessions().size(), 3u);
    EXPECT_EQ(session.readInput("a").toFloat(), 1.5f);
    EXPECT_EQ(session.readStateVariable("label").toString(), "start");

    const Variant value(4.0f);
    // These writes reach only the session. The model's input still reads 1.5 afterwards.
    session.writeInput("a", value);
    session.writeOutput("sum", Variant(9.0f));
    session.writeStateVariable("count", Variant(3));
    // getId compares the stamp of the value, not its contents, so the session stores the written
    // value itself.
    EXPECT_EQ(session.readInput("a").getId(), value.getId()) << "a written value keeps its stamp";
    EXPECT_EQ(session.readOutput("sum").toFloat(), 9.0f);
    EXPECT_EQ(session.readStateVariable("count").toInt(), 3);
    EXPECT_EQ(sum->getInConnector("a")->read().toFloat(), 1.5f) << "the model keeps its value";

    // Properties are the model variable's own.
    EXPECT_TRUE(session.setInputProperty("a", "debug", Variant(false)));
    // The session's property write is read back from the model connector.
    EXPECT_EQ(sum->getInConnector("a")->getProperty("debug"), Variant(false));
    // count's debug property reads true here even though this test never sets it.
    EXPECT_EQ(session.getStateVariableProperty("count", "debug"), Variant(true));
    // An unknown property name makes the set return false.
    EXPECT_FALSE(session.setOutputProperty("sum", "no such property", Variant(1)));

    // The unit's own answers.
    EXPECT_STREQ(session.getVariantName(), "adder variant");
    EXPECT_EQ(session.isGuiVisible(), sum->isGuiVisible());
    // A unit without plug-in has no device callback.
    EXPECT_EQ(session.getDeviceCallback(), nullptr);
    const auto& info = sum->getActorTypeSpecialization()->getActorType()->getInfo();
    // The base path is the directory from the unit type's plug-in info, and it must not be empty.
    EXPECT_EQ(std::string(session.basePath()), info->pluginInfo->getDirectory());
    EXPECT_FALSE(std::string(session.basePath()).empty());

    // Reset: the model's values again, and the unit fires once more.
    EXPECT_TRUE(session.canFire());
    EXPECT_FALSE(session.canFire());
    // After reset, input a is back to the model's 1.5 instead of the session's 4.0, and sum and
    // count match the model again. The fire flag is set once more.
    session.reset();
    EXPECT_EQ(session.readInput("a").toFloat(), 1.5f);
    EXPECT_EQ(session.readOutput("sum"), sum->getOutConnector("sum")->read());
    EXPECT_EQ(session.readStateVariable("count"), sum->getStateVariable("count")->read());
    EXPECT_TRUE(session.isFireFlagSet());
    EXPECT_TRUE(session.canFire());
}

TEST_F(ActorSessionTest, UnknownNamesAndConfigurationVariablesWarnWithTheirExactTexts) {
    const auto sum = unit("adder", "Orvek GmbH Sum");
    PlainSession session(sum);
    const Variant value(1);
    // The suffix names the variable, the unit and the reason, so each configuration case can build
    // its full expected warning from it.
    const std::string config = " \"a\" of actor \"adder\" (actors do not have configuration variables)!";
    auto cases = lumgen::test::unknownNameCases(session, " \"nope\" of actor \"adder\"!");
    // Each added case holds a call, the value it should return and its exact warning text. The
    // bool from setConfigVariableProperty is wrapped in a Variant so that false fits this shape.
    cases.insert(cases.end(), {
        // Names are exact: the case differs.
        {[&] { return session.readInput("A"); }, Variant(),
         "Attempt to read from nonexistent input connector \"A\" of actor \"adder\"!"},
        // A unit has no configuration variables, whatever the name.
        {[&] { return session.readConfigVariable("a"); }, Variant(),
         "Attempt to read from nonexistent configuration variable" + config},
        {[&] { session.writeConfigVariable("a", value); return Variant(); }, Variant(),
         "Attempt to write to nonexistent configuration variable" + config},
        {[&] { return session.getConfigVariableProperty("a", "debug"); }, Variant(),
         "Attempt to retrieve property \"debug\" of nonexistent configuration variable" + config},
        {[&] { return Variant(session.setConfigVariableProperty("a", "debug", Variant(true))); }, Variant(false),
         "Attempt to set property \"debug\" of nonexistent configuration variable" + config},
    });
    lumgen::test::expectWarnings(cases, log);

    // Depth requests for unknown names, and for configuration variables, are dropped silently.
    log.clear();
    session.registerInputBufferSize("nope", 4);
    session.deregisterOutputBufferSize("nope", 4);
    session.registerConfigVariableBufferSize("a", 4);
    session.deregisterConfigVariableBufferSize("a", 4);
    // The log was emptied just before these calls, so an empty log shows that none of the four
    // depth requests warned.
    EXPECT_TRUE(log.entries().empty());
}

// Observers are registered on b before a, so the a, b, total order of the reports comes from the
// names and not from registration order.
TEST_F(ActorSessionTest, HistoriesKeepTheRequestedDepthAndArePolledInNameOrder) {
    const auto sum = unit("adder", "Orvek GmbH Sum");
    PlainSession session(sum);
    Recorder polled;
    for (const char* name : {"b", "a"})
        sum->getInConnector(name)->registerObserver(roles::VariableHistory, &polled);
    sum->getStateVariable("total")->registerObserver(roles::VariableHistory, &polled);

    // Only input a gets a history depth, here 3.
    session.registerInputBufferSize("a", 3);
    for (float value : {1.0f, 2.0f, 3.0f, 4.0f})
        session.writeInput("a", Variant(value));
    session.writeInput("b", Variant(5.0f));
    session.writeStateVariable("total", Variant(6.0f));
    session.pollHistory();

    ASSERT_EQ(polled.received.size(), 3u);
    EXPECT_EQ(polled.received[0].source, sum->getInConnector("a").get());
    EXPECT_EQ(polled.received[1].source, sum->getInConnector("b").get());
    EXPECT_EQ(polled.received[2].source, sum->getStateVariable("total").get());
    const auto* history = polled.received[0].payload.get<lumgen::sim::session::HistoryPayload>();
    ASSERT_TRUE(history && history->first);
    std::vector<float> values;
    for (const Variant& value : *history->first)
        values.push_back(value.toFloat());
    // With depth 3, writing 1, 2, 3, 4 keeps only the last three values: 2, 3, 4.
    EXPECT_EQ(values, (std::vector<float>{2.0f, 3.0f, 4.0f}));

    // Once the depth is deregistered, two writes to a leave a history of a single value. Only a
    // has been written since the last poll, and one report arrives.
    session.deregisterInputBufferSize("a", 3);
    polled.received.clear();
    session.writeInput("a", Variant(7.0f));
    session.writeInput("a", Variant(8.0f));
    session.pollHistory();
    ASSERT_EQ(polled.received.size(), 1u);
    EXPECT_EQ(polled.received[0].payload.get<lumgen::sim::session::HistoryPayload>()->first->size(), 1u);
}

TEST_F(ActorSessionTest, AUnitFiresOnItsFlagOrOnANewStampAtAConnectedInput) {
    const auto source = unit("source", "Orvek GmbH Sum");
    const auto target = unit("target", "Orvek GmbH Sum");
    // The edge runs from source's sum to target's a. Its port, bound through resolvePorts, feeds
    // target's input.
    const auto edge = join(source, "sum", target, "a");
    const auto port = ports.add(edge);
    PlainSession session(target);
    session.resolvePorts(ports.resolver());

    EXPECT_TRUE(session.canFire()) << "first firing";
    // copyInputs takes the port's value into a, and the first canFire has already cleared the
    // flag, so nothing is left to fire on.
    session.copyInputs();
    EXPECT_FALSE(session.canFire()) << "the input took the port's value";
    // A push onto the port shows up as new input data until copyInputs takes it in.
    port->push(Variant(2.0f));
    EXPECT_TRUE(session.hasNewInputData());
    session.copyInputs();
    EXPECT_FALSE(session.hasNewInputData());
    // Equal contents with a new stamp count as new.
    port->push(Variant(2.0f));
    // The repeated 2.0 carries a new stamp, so the unit can fire again.
    EXPECT_TRUE(session.canFire());
    session.copyInputs();
    // An input without edge never brings news, whatever is written to it.
    session.writeInput("b", Variant(9.0f));
    // Input b has no edge, so writing to it gives no reason to fire.
    EXPECT_FALSE(session.canFire());
    // setValueChangedAsync allows one firing, and the second canFire fails again.
    session.setValueChangedAsync();
    EXPECT_TRUE(session.canFire());
    EXPECT_FALSE(session.canFire());
    // setFireFlag allows one firing as well. canFire consumes the flag, so it reads clear
    // afterwards.
    session.setFireFlag();
    EXPECT_TRUE(session.isFireFlagSet());
    EXPECT_TRUE(session.canFire());
    EXPECT_FALSE(session.isFireFlagSet());

    // Without ports (the edge is gone from the run) nothing is new.
    port->push(Variant(3.0f));
    // Once the ports are dropped, the value just pushed to the port is never seen. Neither canFire
    // nor fire finds anything new.
    session.resolvePorts(nullptr);
    EXPECT_FALSE(session.canFire());
    EXPECT_FALSE(fire(session));
}

} // namespace
