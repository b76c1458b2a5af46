// The data-flow cycle, driven cycle by cycle on the test thread: values along edges with their
// delays and rates, pushes only of changed outputs, units of behaviour 0 stepping only on new
// input, global-variable readers and writers, outside writes, histories, and units, edges and
// schedules that change between cycles.

#include <run/RunTestSupport.h>

#include <engine/sdf/plugin/UnitDelegateImpl.h>
#include <engine/sim/session/VariableSession.h>

#include <gtest/gtest.h>

#include <plugin/gui/VariableHistoryBuffer.h>

#include <string>
#include <vector>

namespace {

using lumgen::test::RunFixture;
using lumgen::test::Variant;
namespace roles = lumgen::observer;

/// The values a poll delivered for one model variable (VariableHistory, 51), as floats.
class HistoryRecorder : public roles::Observer {
public:
    void on_notify(const roles::DataRole& role, roles::Observable*, const Variant& payload) override {
        if (role != roles::VariableHistory)
            return;
        const auto* delivered = payload.get<lumgen::sim::session::HistoryPayload>();
        if (!delivered || !delivered->first)
            return;
        for (const auto& value : *delivered->first)
            values.push_back(value.toFloat());
    }
    std::vector<float> values;
};

class CycleTest : public RunFixture {};

TEST_F(CycleTest, ValuesFlowWithTheirDelaysAndOnlyChangedOutputsArePushed) {
    // counter (every cycle) -> a (delay 2) -> b; both increments step only on new input.
    const auto counter = unit("counter", "Orvek GmbH Test Counter");
    const auto a = unit("a", "Orvek GmbH Test Increment");
    const auto b = unit("b", "Orvek GmbH Test Increment");
    const auto intoA = edge(counter, "count", a, "in", 2);
    const auto intoB = edge(a, "out", b, "in");
    const float model = a->getInConnector("in")->read().toFloat();
    startRun();
    HistoryRecorder bOut;
    b->getOutConnector("out")->registerObserver(roles::VariableHistory, &bOut);
    session->getActorExecutionSession(b)->registerOutputBufferSize("out", 10);
    run->pollHistory();
    bOut.values.clear();

    cycles(1);
    // The delay holds a's input at its model value; a and b fire on their first cycle.
    EXPECT_EQ(output(counter, "count").toInt(), 1);
    EXPECT_FLOAT_EQ(input(a, "in").toFloat(), model);
    EXPECT_FLOAT_EQ(output(a, "out").toFloat(), model + 1);
    EXPECT_FLOAT_EQ(output(b, "out").toFloat(), model + 2);
    const auto firstPush = ring(intoB)->currentId();

    cycles(1);
    // a fires on the counter's new value but its delay is not used up: the same output, not pushed.
    EXPECT_EQ(output(counter, "count").toInt(), 2);
    EXPECT_FLOAT_EQ(input(a, "in").toFloat(), model);
    EXPECT_EQ(ring(intoB)->currentId(), firstPush);
    EXPECT_EQ(ring(intoA)->getDelayCounter(), 0);

    cycles(1);
    EXPECT_FLOAT_EQ(input(a, "in").toFloat(), 3.0f);
    EXPECT_FLOAT_EQ(output(a, "out").toFloat(), 4.0f);
    EXPECT_FLOAT_EQ(output(b, "out").toFloat(), 5.0f);

    // b stepped in cycles 1 and 3 only: its output was written twice.
    run->pollHistory();
    EXPECT_EQ(bOut.values, (std::vector<float>{model + 2, 5.0f}));
    stopRun();
}

TEST_F(CycleTest, RatesRepeatTheProducerAndTheConsumerTakesTheNewestValue) {
    const auto counter = unit("counter", "Orvek GmbH Test Counter");
    const auto sink = unit("sink", "Orvek GmbH Test Increment");
    edge(counter, "count", sink, "in", 0, 1, 2);
    startRun();
    cycles(3);
    EXPECT_EQ(output(counter, "count").toInt(), 6);
    EXPECT_FLOAT_EQ(input(sink, "in").toFloat(), 6.0f);
    EXPECT_FLOAT_EQ(output(sink, "out").toFloat(), 7.0f);
    stopRun();
}

TEST_F(CycleTest, EdgesFromOneOutputShareOneRingAndTheFirstEdgesDelay) {
    const auto counter = unit("counter", "Orvek GmbH Test Counter");
    const auto slow = unit("slow", "Orvek GmbH Test Increment");
    const auto fast = unit("fast", "Orvek GmbH Test Increment");
    const auto first = edge(counter, "count", slow, "in", 1);
    const auto second = edge(counter, "count", fast, "in", 0);
    startRun();
    EXPECT_EQ(session->getPort(first), session->getPort(second));
    EXPECT_EQ(ring(first)->getDelayCounter(), 1);
    cycles(1);
    // Both consumers count the one delay down: the first uses it up, the second takes the value.
    EXPECT_EQ(ring(first)->getDelayCounter(), 0);
    EXPECT_FLOAT_EQ(output(fast, "out").toFloat(), 2.0f);
    cycles(1);
    EXPECT_FLOAT_EQ(output(slow, "out").toFloat(), 3.0f);
    stopRun();
}

TEST_F(CycleTest, AnOutsideWriteMakesAUnitFireAndPushAllItsOutputs) {
    const auto a = unit("a", "Orvek GmbH Test Increment");
    const auto b = unit("b", "Orvek GmbH Test Increment");
    const auto joined = edge(a, "out", b, "in");
    startRun();
    cycles(2);
    const auto settled = ring(joined)->currentId();
    cycles(1);
    EXPECT_EQ(ring(joined)->currentId(), settled) << "nothing new, nothing pushed";

    EXPECT_TRUE(run->write(a->getInConnector("in").get(), Variant(10.0f)));
    cycles(1);
    EXPECT_FLOAT_EQ(output(b, "out").toFloat(), 12.0f);

    // Writing the same value again still fires the unit, which pushes its unchanged output.
    const auto before = ring(joined)->currentId();
    EXPECT_TRUE(run->write(a->getInConnector("in").get(), Variant(10.0f)));
    cycles(1);
    EXPECT_NE(ring(joined)->currentId(), before);
    EXPECT_FLOAT_EQ(output(b, "out").toFloat(), 12.0f);
    // The model keeps its edit-time values.
    EXPECT_NE(a->getInConnector("in")->read().toFloat(), 10.0f);
    stopRun();
}

TEST_F(CycleTest, GlobalVariablesAreReadAndWrittenByTheirUnits) {
    const auto [speed, result, reader, step, writer] = globalChain();
    ASSERT_TRUE(reader && writer);
    startRun();

    EXPECT_TRUE(run->write(speed.get(), Variant(4.0f)));
    cycles(1);
    Variant value;
    EXPECT_TRUE(run->read(result.get(), value));
    EXPECT_FLOAT_EQ(value.toFloat(), 5.0f);
    EXPECT_NE(result->read().toFloat(), 5.0f) << "run values stay out of the model";

    // The reader follows the variable every cycle.
    EXPECT_TRUE(run->write(speed.get(), Variant(7.0f)));
    cycles(1);
    EXPECT_TRUE(run->read(result.get(), value));
    EXPECT_FLOAT_EQ(value.toFloat(), 8.0f);

    // A writer whose enable setting is false leaves the variable alone.
    writer->getInConnector("write_enable")->write(Variant(false));
    EXPECT_TRUE(run->write(speed.get(), Variant(1.0f)));
    cycles(1);
    EXPECT_TRUE(run->read(result.get(), value));
    EXPECT_FLOAT_EQ(value.toFloat(), 8.0f);
    stopRun();
}

TEST_F(CycleTest, AGlobalVariableAddedDuringTheRunIsFoundByItsReader) {
    const auto sink = unit("sink", "Orvek GmbH Test Increment");
    startRun();
    cycles(1);

    const auto level = global("level");
    ASSERT_TRUE(run->getGlobalVariableSession(level)) << "the new variable has a session at once";
    const auto late = globalUnit("level", "reader");
    ASSERT_TRUE(late);
    edge(late, "value", sink, "in");
    EXPECT_TRUE(run->write(level.get(), Variant(2.5f)));
    cycles(1);
    EXPECT_FLOAT_EQ(output(sink, "out").toFloat(), 3.5f);

    graph->removeActor(late);
    project->removeGlobalVariable(level);
    EXPECT_FALSE(run->getGlobalVariableSession(level));
    stopRun();
}

TEST_F(CycleTest, UnitsAndEdgesJoinAndLeaveBetweenCyclesWithTheNewSchedule) {
    const auto counter = unit("counter", "Orvek GmbH Test Counter");
    startRun();
    cycles(2);

    // A unit added while the program runs is started, gets the source's current output on its new
    // edge and is stepped from the next cycle on, under the new schedule.
    const auto late = unit("late", "Orvek GmbH Test Increment");
    ASSERT_TRUE(session->getActorExecutionSession(late));
    const auto joined = edge(counter, "count", late, "in");
    EXPECT_FLOAT_EQ(ring(joined)->current().toFloat(), 2.0f);
    cycles(1);
    EXPECT_FLOAT_EQ(output(late, "out").toFloat(), 4.0f);

    // A removed edge leaves the input with the model's value; its ring goes with it.
    const float model = late->getInConnector("in")->read().toFloat();
    const auto port = session->getPort(joined);
    graph->removeEdge(joined);
    EXPECT_FLOAT_EQ(input(late, "in").toFloat(), model);
    EXPECT_FALSE(session->getPortExecutionSession(port));
    cycles(1);
    EXPECT_FLOAT_EQ(output(late, "out").toFloat(), model + 1);

    // A removed unit leaves the run and the schedule.
    graph->removeActor(late);
    EXPECT_FALSE(session->getActorExecutionSession(late));
    cycles(1);
    EXPECT_EQ(output(counter, "count").toInt(), 5);
    stopRun();
}

TEST_F(CycleTest, AResetStartsFromTheModelAgainWithoutRepeatingTheDelay) {
    const auto counter = unit("counter", "Orvek GmbH Test Counter");
    const auto a = unit("a", "Orvek GmbH Test Increment");
    const auto joined = edge(counter, "count", a, "in", 1);
    startRun();
    cycles(2);
    EXPECT_FLOAT_EQ(output(a, "out").toFloat(), 3.0f);
    session->reset();
    EXPECT_TRUE(ring(joined)->current().isEmpty());
    EXPECT_EQ(ring(joined)->getDelayCounter(), 0);
    EXPECT_FLOAT_EQ(output(a, "out").toFloat(), a->getOutConnector("out")->read().toFloat());
    stopRun();
}

TEST_F(CycleTest, ACycleSleepsToItsDeadlineAndCountsOverrunsAndLateness) {
    unit("counter", "Orvek GmbH Test Counter");
    startRun();
    const auto begin = std::chrono::steady_clock::now();
    // Cycles long enough that a loaded machine or a sanitizer build still keeps within them.
    for (int i = 0; i < 3; ++i) {
        lumgen::sdf::sim::SimulationStepGenerator cycle(session, util::XTime(0.1));
        program->acceptGenerator(cycle);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(300));
    auto statistics = session->getCycleStatistics();
    EXPECT_EQ(statistics.cycles, 3u);
    EXPECT_EQ(statistics.overruns, 0u);
    EXPECT_EQ(statistics.lateness.count(), 2u) << "the first cycle after the start had no scheduled start";

    cycles(2);
    statistics = session->getCycleStatistics();
    EXPECT_EQ(statistics.cycles, 5u);
    EXPECT_EQ(statistics.overruns, 2u);
    stopRun();
}

TEST_F(CycleTest, UnitDelegatesTalkToTheUnitsSessionWhileTheRunLasts) {
    const auto a = unit("a", "Orvek GmbH Test Increment");
    const auto b = unit("b", "Orvek GmbH Test Increment");
    lumgen::sdf::plugin::UnitDelegateImpl before(a);
    startRun();
    // The run announces its session to the project, which passes it on to programs and units.
    project->on_notify(roles::ExecutionSessionChanged, nullptr, Variant(run));
    EXPECT_EQ(before.getSimCallback(), session->getActorExecutionSession(a).get());
    // A delegate made during the run asks for the session and is answered.
    lumgen::sdf::plugin::UnitDelegateImpl during(b);
    EXPECT_EQ(during.getSimCallback(), session->getActorExecutionSession(b).get());

    stopRun();
    project->on_notify(roles::ExecutionSessionChanged, nullptr, Variant(lumgen::test::RunSessionPtr()));
    EXPECT_EQ(before.getSimCallback(), static_cast<plugin::simulation::UnitCallback*>(a.get()));
    EXPECT_EQ(during.getSimCallback(), static_cast<plugin::simulation::UnitCallback*>(b.get()));
}

TEST_F(CycleTest, ValuesGoToTheSessionThatHoldsThemAndPropertiesToTheModel) {
    const auto a = unit("a", "Orvek GmbH Test Increment");
    const auto speed = global("speed");
    startRun();
    const auto in = a->getInConnector("in");

    // A device without session of its own takes nothing, and nothing changes.
    Variant value(42);
    EXPECT_FALSE(run->read(in.get(), value, instance.get()));
    EXPECT_FALSE(run->write(in.get(), Variant(1.0f), instance.get()));
    EXPECT_EQ(value.toInt(), 42);
    // A variable that no session holds.
    const auto stray = lumgen::model::GlobalVariable::create(
        lumgen::model::TypeRegistry::singleton().getType(util::XmlString("float")),
        lumgen::model::VariableType::ReadWrite, "stray", nullptr);
    EXPECT_FALSE(run->read(stray.get(), value));
    EXPECT_FALSE(run->write(stray.get(), Variant(1.0f)));
    EXPECT_EQ(value.toInt(), 42);

    EXPECT_TRUE(run->write(speed.get(), Variant(3.0f)));
    EXPECT_TRUE(run->read(speed.get(), value));
    EXPECT_FLOAT_EQ(value.toFloat(), 3.0f);

    // Properties are the model variable's own, also during a run.
    EXPECT_TRUE(run->setProperty(in.get(), "debug", Variant(false)));
    EXPECT_FALSE(in->getProperty("debug").toBool());
    EXPECT_TRUE(run->getProperty(in.get(), "debug", value));
    EXPECT_FALSE(value.toBool());
    EXPECT_FALSE(run->setProperty(in.get(), "no such property", Variant(1)));
    stopRun();
}

} // namespace
