// Unit sessions bound to their run-side plug-ins: the unit step with its input copy and output
// push, the two behaviours, delays and rates on the ports, the failures of loading and of the
// plug-in's own code, the interface's init and deinit per session, and the units that run
// without plug-in.

#include <unitsessions/SessionTestSupport.h>

#include <engine/sim/session/VariableSession.h>

#include <lumutil/Exception.h>
#include <lumutil/PluginLoader.h>
#include <plugin/simulation/PluginException.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lumgen::test::ActorSimulationSession;
using lumgen::test::fire;
using lumgen::test::linesAt;
using lumgen::test::messageOf;
using lumgen::test::PlainSession;
using orvek::core::variant::Variant;
using plugin::simulation::PluginException;

using PluginSessionTest = lumgen::test::SessionFixture;

const char* const increment = "Orvek GmbH Test Increment";

TEST_F(PluginSessionTest, AnIncrementCopiesItsInputStepsAndPushesOnlyChangedOutputs) {
    const auto src = unit("src", increment);
    const auto inc = unit("inc", increment);
    const auto sink = unit("sink", increment);
    const auto in = ports.add(join(src, "out", inc, "in"));
    // The port already holds what the first firing computes from an empty input.
    const auto out = ports.add(join(inc, "out", sink, "in"), 1, 0, Variant(1.0f));
    const auto session = this->session(inc);
    session->resolvePorts(ports.resolver());
    ASSERT_TRUE(session->requiresPlugin());
    ASSERT_TRUE(session->getPluginObject());
    EXPECT_EQ(session->getPluginObject()->behavior(), plugin::simulation::UnitBehavior_OnInputChange);
    session->start();

    // The first firing pushes every output, changed or not.
    ASSERT_TRUE(fire(*session));
    EXPECT_EQ(session->readOutput("out").toFloat(), 1.0f);
    EXPECT_EQ(out->currentId(), session->readOutput("out").getId());
    EXPECT_FALSE(fire(*session)) << "no new input";

    // A new value is copied in, and the changed output goes out.
    const Variant two(2.0f);
    in->push(two);
    ASSERT_TRUE(fire(*session));
    EXPECT_EQ(session->readInput("in").getId(), two.getId());
    EXPECT_EQ(out->current().toFloat(), 3.0f);
    EXPECT_EQ(out->currentId(), session->readOutput("out").getId());

    // An equal value under a new stamp steps the unit, but its unchanged output stays home.
    const auto pushed = out->currentId();
    in->push(Variant(2.0f));
    ASSERT_TRUE(fire(*session));
    EXPECT_NE(session->readOutput("out").getId(), pushed);
    EXPECT_EQ(out->currentId(), pushed);

    // An announced change steps it without new input and pushes every output again.
    session->setValueChangedAsync();
    ASSERT_TRUE(fire(*session));
    EXPECT_EQ(out->currentId(), session->readOutput("out").getId());
    EXPECT_FALSE(fire(*session));
    session->stop();
}

TEST_F(PluginSessionTest, ACounterIsSteppedEveryCycleAndStartsAgainOnStart) {
    const auto session = this->session(unit("counter", "Orvek GmbH Test Counter"));
    session->start();
    for (int cycle = 1; cycle <= 3; ++cycle) {
        ASSERT_TRUE(fire(*session));
        EXPECT_EQ(session->readOutput("count").toInt(), cycle);
    }
    session->stop();
    session->start();
    ASSERT_TRUE(fire(*session));
    EXPECT_EQ(session->readOutput("count").toInt(), 1);
}

struct FlowCase {
    std::int32_t capacity;
    std::int32_t delay;
    int pushesPerCycle;
    /// The consumer's input after each cycle; 0 stands for the model's value.
    std::vector<float> inputs;
};

class PortFlowTest : public lumgen::test::SessionFixture, public ::testing::WithParamInterface<FlowCase> {};

// Each cycle the producer pushes some new values (its production rate), then the consumer fires.
TEST_P(PortFlowTest, TheConsumerTakesTheNewestValueOnceTheDelayIsSpent) {
    const FlowCase& c = GetParam();
    const auto producer = unit("producer", increment);
    const auto consumer = unit("consumer", increment);
    ports.add(join(producer, "out", consumer, "in"), c.capacity, c.delay);
    PlainSession from(producer);
    const auto to = session(consumer);
    from.resolvePorts(ports.resolver());
    to->resolvePorts(ports.resolver());
    const Variant model = consumer->getInConnector("in")->read();

    float produced = 0.0f;
    std::vector<float> seen;
    for (std::size_t cycle = 0; cycle < c.inputs.size(); ++cycle) {
        for (int push = 0; push < c.pushesPerCycle; ++push) {
            from.writeOutput("out", Variant(++produced));
            from.pushOutputs(false);
        }
        EXPECT_TRUE(fire(*to));
        const Variant input = to->readInput("in");
        seen.push_back(input.getId() == model.getId() ? 0.0f : input.toFloat());
    }
    EXPECT_EQ(seen, c.inputs);
}

INSTANTIATE_TEST_SUITE_P(DelaysAndRates, PortFlowTest,
                         ::testing::Values(FlowCase{1, 0, 1, {1, 2, 3}}, FlowCase{1, 2, 1, {0, 0, 3, 4}},
                                           FlowCase{2, 0, 2, {2, 4}}, FlowCase{3, 1, 2, {0, 4, 6}},
                                           FlowCase{4, 3, 3, {0, 0, 0, 12}}));

TEST_F(PluginSessionTest, TwoConsumersOfOnePortShareItsDelayCounter) {
    const auto producer = unit("producer", increment);
    const auto first = unit("first", increment);
    const auto second = unit("second", increment);
    const auto port = ports.add(join(producer, "out", first, "in"), 1, 2);
    ports.share(join(producer, "out", second, "in"), port);
    PlainSession from(producer);
    from.resolvePorts(ports.resolver());
    const auto a = session(first);
    const auto b = session(second);
    a->resolvePorts(ports.resolver());
    b->resolvePorts(ports.resolver());
    const Variant modelA = first->getInConnector("in")->read();
    const Variant modelB = second->getInConnector("in")->read();

    from.writeOutput("out", Variant(1.0f));
    from.pushOutputs(false);
    ASSERT_TRUE(fire(*a));
    ASSERT_TRUE(fire(*b));
    EXPECT_EQ(a->readInput("in").getId(), modelA.getId());
    EXPECT_EQ(b->readInput("in").getId(), modelB.getId());
    EXPECT_EQ(port->getDelayCounter(), 0);

    from.writeOutput("out", Variant(2.0f));
    from.pushOutputs(false);
    ASSERT_TRUE(fire(*a));
    ASSERT_TRUE(fire(*b));
    EXPECT_EQ(a->readInput("in").toFloat(), 2.0f);
    EXPECT_EQ(b->readInput("in").toFloat(), 2.0f);

    // A forced push visits the shared ring once per edge.
    from.pushOutputs(true);
    EXPECT_EQ(port->getCapacity(), 1u);
    EXPECT_EQ(port->current().toFloat(), 2.0f);
}

/// How often the interface of blk_test_failing was initialised and released so far.
std::pair<int, int> failingCounts() {
    auto& loader = util::PluginLoader::singleton();
    using Counts = void (*)(int*, int*);
    const auto counts = reinterpret_cast<Counts>(
        loader.loadInterfaceFunction(loader.loadLibrary("blk_test_failing"), "blk_test_failing_counts"));
    int inits = -1;
    int deinits = -1;
    if (counts)
        counts(&inits, &deinits);
    return {inits, deinits};
}

TEST_F(PluginSessionTest, EverySessionInitialisesTheInterfaceOnceAndReleasesItWhenItGoes) {
    const auto before = failingCounts();
    ASSERT_GE(before.first, 0);
    {
        std::vector<std::shared_ptr<ActorSimulationSession>> sessions;
        for (const char* name : {"one", "two", "three"})
            sessions.push_back(session(unit(name, "Orvek GmbH Test Counted")));
        EXPECT_EQ(failingCounts(), std::make_pair(before.first + 3, before.second));
    }
    EXPECT_EQ(failingCounts(), std::make_pair(before.first + 3, before.second + 3));

    // A unit the library does not serve stops the run before it starts, and the interface it got
    // is released at once.
    const auto unserved = unit("unserved", "Orvek GmbH Test Unserved");
    EXPECT_EQ(messageOf<util::Exception>([&] { session(unserved); }),
              "Failed to create plugin for \"Orvek GmbH Test Unserved\"! (unit \"unserved\" in program \"main\")");
    EXPECT_EQ(failingCounts(), std::make_pair(before.first + 4, before.second + 4));
}

TEST_F(PluginSessionTest, UnitsThatCannotBeLoadedFailWithTheirExactTexts) {
    struct Case {
        const char* unitType;
        std::string message;
        std::vector<std::string> errors; // what the loader logged
    };
    const std::vector<Case> cases = {
        // The type's id, then the unit and its program, so that the user finds the block.
        {"Orvek GmbH Sum",
         "No plugins have been defined for \"Orvek GmbH Sum\"! (unit \"unit of Orvek GmbH Sum\" in program \"main\")", {}},
        {"Orvek GmbH Test Missing Library",
         "No plugins have been defined for \"Orvek GmbH Test Missing Library\"! (unit \"unit of Orvek GmbH Test Missing "
         "Library\" in program \"main\")",
         {"Unable to locate shared library \"blk_test_missing.so\"!"}},
        {"Orvek GmbH Test Unserved",
         "Failed to create plugin for \"Orvek GmbH Test Unserved\"! (unit \"unit of Orvek GmbH Test Unserved\" in program "
         "\"main\")",
         {}},
        // The plug-in's own failure while making the unit.
        {"Orvek GmbH Test Throw On Load", "cannot make unit", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitType);
        const auto actor = unit(std::string("unit of ") + c.unitType, c.unitType);
        ASSERT_TRUE(actor);
        log.clear();
        EXPECT_EQ(messageOf<util::Exception>([&] { session(actor); }), c.message);
        EXPECT_EQ(linesAt(log, lumutil::Log::Error), c.errors);
    }
    EXPECT_EQ(messageOf<PluginException>([&] { session(unit("again", "Orvek GmbH Test Throw On Load")); }),
              "cannot make unit");
}

TEST_F(PluginSessionTest, FailuresOfThePluginsCodeReachTheCallerAsPluginExceptions) {
    const auto thrower = session(unit("thrower", "Orvek GmbH Test Throw"));
    EXPECT_EQ(messageOf<PluginException>([&] { thrower->step(); }), "test unit failure");

    const auto bad = session(unit("bad", "Orvek GmbH Test Misbehave"));
    EXPECT_EQ(messageOf<PluginException>([&] { bad->start(); }), "start failed");
    EXPECT_EQ(messageOf<PluginException>([&] { bad->step(); }),
              "Unknown exception in the plugin of actor \"bad\"!");
    EXPECT_EQ(messageOf<PluginException>([&] { bad->stop(); }), "stop failed");
    // The session stays usable: the run ends cleanly and releases it.
    EXPECT_TRUE(bad->canFire());
}

TEST_F(PluginSessionTest, GlobalVariableAndInterfaceUnitsRunWithoutPluginEveryCycle) {
    for (const char* unitType : {"Orvek GmbH Global Variable Reader", "Orvek GmbH Global Variable Writer Float",
                                 "Orvek GmbH Input Interface", "Orvek GmbH Output Interface"}) {
        SCOPED_TRACE(unitType);
        const auto actor = unit(std::string("unit of ") + unitType, unitType);
        ASSERT_TRUE(actor);
        log.clear();
        const auto special = session(actor);
        EXPECT_FALSE(special->requiresPlugin());
        EXPECT_FALSE(special->getPluginObject());
        EXPECT_TRUE(special->canFire());
        EXPECT_TRUE(special->canFire());
        EXPECT_TRUE(special->isFireFlagSet()) << "the flag stays: all outputs go out every cycle";
        special->start();
        special->step();
        special->stop();
        EXPECT_TRUE(linesAt(log, lumutil::Log::Error).empty());
    }
}

} // namespace
