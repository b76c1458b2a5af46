// Sequence charts run by the chart stepper on the test thread (or on a thread of the test): the
// order of the steps and their announcements, the cycles of the steps' programs, transitions,
// alternatives, jumps and parallel branches, and the ways a chart run ends.

#include <run/RunTestSupport.h>
#include <sfc/ChartLinks.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/sdf/plugin/UnitDelegateImpl.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>
#include <engine/sfc/sim/Simulator.h>
#include <engine/sim/ExecutionState.h>
#include <engine/sim/ExecutionTerminatedException.h>
#include <engine/sim/Simulation.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitInterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace lumgen;
using lumgen::sfc::SFCItem;
using lumgen::sim::ExecutionState;
using lumgen::test::Variant;
using lumgen::test::waitUntil;
using lumgen::test::Watchdog;
namespace roles = lumgen::observer;

/// Keeps what the stepper announced as text: "enter S", "start P", "stop P", "leave S"; the 49 that
/// precedes each entry is checked to carry the run's session and kept as "session".
class StepRecorder : public roles::Observer {
public:
    explicit StepRecorder(sim::session::ExecutionSession* run) : run_(run) {}

    void on_notify(const roles::DataRole& role, roles::Observable*, const Variant& payload) override {
        std::lock_guard<std::mutex> lock(mutex_);
        switch (role) {
        case roles::ExecutionSessionChanged: {
            const auto* session = payload.get<std::shared_ptr<sim::session::ExecutionSession>>();
            events_.push_back(session && session->get() == run_ ? "session" : "other session");
            break;
        }
        case roles::StepEntered:
        case roles::StepLeft: {
            const auto* step = payload.get<std::shared_ptr<model::ProgramRef>>();
            const auto* simple = step ? dynamic_cast<sfc::SFCSimple*>(step->get()) : nullptr;
            events_.push_back(std::string(role == roles::StepEntered ? "enter " : "leave ") +
                              (simple ? simple->getName().toStdString() : "?"));
            break;
        }
        case roles::ProgramStarted:
        case roles::ProgramFinished: {
            const auto* program = payload.get<std::shared_ptr<model::Program>>();
            const auto* dataFlow = program ? dynamic_cast<sdf::Model*>(program->get()) : nullptr;
            events_.push_back(std::string(role == roles::ProgramStarted ? "start " : "stop ") +
                              (dataFlow ? dataFlow->getName().toStdString() : "?"));
            break;
        }
        default:
            break;
        }
    }
    std::string text() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string all;
        for (const auto& event : events_)
            all += (all.empty() ? "" : ", ") + event;
        return all;
    }
    int count(const std::string& event) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const auto& e : events_)
            n += e == event;
        return n;
    }

private:
    sim::session::ExecutionSession* run_;
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

class ChartRunTest : public test::RunFixture, public test::ChartLinks {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        chart = sfc::Model::create(project.get());
        device = test::testDeviceType()->createDeviceInstance(project.get(), "Dev");
        project->addDeviceInstance(device);
    }

    /// A program "<name>" that adds 1 to the float global variable of that name every cycle:
    /// reader -> increment -> writer.
    std::shared_ptr<sdf::Model> counting(const std::string& name) {
        global(name);
        auto counter = test::addProgram(*project, name);
        const auto& variables = *project->variableDevice();
        auto reader = test::place(*counter, *project->variableDevice(),
                                  test::boundVariant(variables, *counter, name + " reader"), name);
        auto writer = test::place(*counter, *project->variableDevice(),
                                  test::boundVariant(variables, *counter, name + " writer"), name);
        if (!incrementOffered) {
            instance->addDynamicActorVariant(util::XmlString("inc"), util::XmlString("Orvek GmbH Test Increment"),
                                             false, true, util::XmlString(), util::XmlString(), 0, nullptr);
            incrementOffered = true;
        }
        auto increment = test::place(*counter, *instance, test::boundVariant(*instance, *counter, "inc"), "inc");
        increments[name] = increment;
        readers[name] = reader;
        auto graphOf = counter->getSDFGraph();
        graphOf->addEdge(reader, increment, reader->getOutConnector("value"), increment->getInConnector("in"));
        graphOf->addEdge(increment, writer, increment->getOutConnector("out"), writer->getInConnector("new_value"));
        return counter;
    }

    std::shared_ptr<sfc::SFCSimple> step(const std::string& name, const std::shared_ptr<sdf::Model>& program = {}) {
        auto item = std::static_pointer_cast<sfc::SFCSimple>(sfc::SFCSimple::create(chart.get(), util::XTime(0.0)));
        item->setName(util::XmlString(name));
        if (program)
            item->setSDFModel(program);
        return item;
    }
    std::shared_ptr<sfc::SFCTransition> transition(const std::string& guard) {
        auto item = std::static_pointer_cast<sfc::SFCTransition>(sfc::SFCTransition::create(chart.get()));
        item->setExprStr(util::XmlString(guard));
        return item;
    }
    void root(std::initializer_list<SFCItem::Ptr> items) { ChartLinks::root(*chart, items); }

    /// Runs the chart as its owner runs it, on the run's own thread, meeting the run at its start and at the end
    /// the chart comes to by itself; `beforeStart` is given the run first. Whether the run failed.
    bool runOnItsThread(const char* what, const std::function<void(sim::Simulation&)>& beforeStart = {}) {
        Watchdog watchdog(what);
        sim::SimulationThread thread(project, chart, util::XTime(0.001));
        auto& sim = thread.getSim();
        if (beforeStart)
            beforeStart(sim);
        sim.sync();
        sim.start();
        waitUntil([&] { return sim.getExecutionState() == ExecutionState::Terminated; });
        sim.sync();
        return sim.failed();
    }

    /// The run-time value of a global variable.
    double value(const std::string& name) const {
        Variant result;
        EXPECT_TRUE(run->read(project->globalVariableByName(name).get(), result));
        return result.toDouble();
    }
    std::uint64_t cycles(const std::shared_ptr<sdf::Model>& program) const {
        return run->getSDFSession(program)->getCycleStatistics().cycles;
    }
    int deviceCount(const std::string& pass) const {
        std::istringstream words(device->simulationDirectExec(Variant(std::string("counters")), Variant()).toString());
        std::string word;
        while (words >> word)
            if (word.rfind(pass + "=", 0) == 0)
                return std::stoi(word.substr(pass.size() + 1));
        return -1;
    }

    /// Runs the chart to its end on this thread; true when it ended as a chart ends (by the
    /// termination exception).
    bool runChart() {
        Watchdog watchdog("a chart that should end by itself");
        run = sim::session::SimulationSession::create(project);
        recorder = std::make_unique<StepRecorder>(run.get());
        sfc::sim::Simulator stepper(&state, run);
        stepper.registerObserver(recorder.get());
        try {
            chart->acceptGenerator(stepper);
        } catch (const sim::ExecutionTerminatedException&) {
            return true;
        }
        return false;
    }

    std::shared_ptr<sfc::Model> chart;
    std::shared_ptr<device::model::DeviceInstance> device;
    ExecutionState state{ExecutionState::Running};
    std::unique_ptr<StepRecorder> recorder;
    bool incrementOffered = false;
    /// The increment and reader units of each counting program, by the program's name.
    std::map<std::string, std::shared_ptr<sdf::Actor>> increments;
    std::map<std::string, std::shared_ptr<sdf::Actor>> readers;
};

/// Reads a unit output's run-time value whenever the stepper has started a program.
class StartWatch : public roles::Observer {
public:
    StartWatch(sim::session::ExecutionSession& run, const sdf::Connector& output) : run_(run), output_(output) {}
    void on_notify(const roles::DataRole& role, roles::Observable*, const Variant&) override {
        if (role != roles::ProgramStarted)
            return;
        Variant value;
        run_.read(&output_, value);
        values.push_back(value.isEmpty() ? "-" : value.toString());
    }
    std::vector<std::string> values;

private:
    sim::session::ExecutionSession& run_;
    const sdf::Connector& output_;
};

TEST_F(ChartRunTest, AStepCyclesUntilItsTransitionHoldsAndIsLeftWhenItDoes) {
    const auto program = counting("n");
    root({step("S", program), transition("n >= 3")});

    EXPECT_TRUE(runChart());
    EXPECT_EQ(cycles(program), 3u);
    EXPECT_EQ(value("n"), 3.0);
    EXPECT_EQ(recorder->text(), "session, enter S, start n, stop n, leave S");
}

TEST_F(ChartRunTest, TheWalkEndsAfterTheLastItemAndLeavesTheStepsStillActive) {
    const auto first = counting("a");
    const auto last = counting("b");
    // The last step runs one cycle; the chart's end leaves it.
    root({step("A", first), transition("a >= 2"), step("B", last)});

    EXPECT_TRUE(runChart());
    EXPECT_EQ(value("a"), 2.0);
    EXPECT_EQ(value("b"), 1.0);
    EXPECT_EQ(recorder->text(),
              "session, enter A, start a, stop a, leave A, session, enter B, start b, stop b, leave B");
}

TEST_F(ChartRunTest, AnAlternativeTakesTheFirstBranchWhoseGuardHoldsAndGoesOnAfterIt) {
    const auto program = counting("n");
    const auto after = counting("after");
    auto choice = std::static_pointer_cast<sfc::SFCAlternative>(sfc::SFCAlternative::create(chart.get()));
    root({step("S", program), choice, transition("true"), step("End", after)});
    branch(choice, {transition("n > 5"), step("One")});
    branch(choice, {transition("n >= 2"), step("Two")});
    branch(choice, {transition("n >= 2"), step("Three")});

    EXPECT_TRUE(runChart());
    // S cycles until its second cycle lets the second branch hold (the third, which would hold too,
    // loses); the branch's step is left by the transition after the alternative, and the item after
    // it runs.
    EXPECT_EQ(value("n"), 2.0);
    EXPECT_EQ(value("after"), 1.0);
    EXPECT_EQ(recorder->text(), "session, enter S, start n, stop n, leave S, session, enter Two, leave Two, "
                                "session, enter End, start after, stop after, leave End");
}

TEST_F(ChartRunTest, JumpsEnterStepsAgainAndUnusableGuardsNeverHold) {
    const auto loop = counting("loops");
    const auto body = counting("n");
    auto first = step("First", loop);
    auto choice = std::static_pointer_cast<sfc::SFCAlternative>(sfc::SFCAlternative::create(chart.get()));
    root({first, transition("true"), step("Body", body), choice});
    branch(choice, {transition("unknown > 1"), step("Never")});
    branch(choice, {transition("n +"), step("NeverEither")});
    branch(choice, {transition("n < 3"), std::static_pointer_cast<SFCItem>(sfc::SFCJump::create(chart.get(), first))});
    branch(choice, {transition("n >= 3")});

    EXPECT_TRUE(runChart());
    EXPECT_EQ(value("loops"), 3.0);
    EXPECT_EQ(value("n"), 3.0);
    EXPECT_EQ(recorder->count("enter First"), 3);
    EXPECT_EQ(recorder->count("enter Body"), 3);
    EXPECT_EQ(recorder->count("enter Never"), 0);
    EXPECT_EQ(recorder->count("enter NeverEither"), 0);
    EXPECT_EQ(recorder->count("leave Body"), 3);
}

TEST_F(ChartRunTest, ALeftStepsUnitsKeepTheValuesOfTheirLastCycleUntilTheStepIsEnteredAgain) {
    // S counts n; after two cycles it is left for Other, which jumps back to it until n reaches 4.
    const auto program = counting("n");
    auto first = step("S", program);
    auto choice = std::static_pointer_cast<sfc::SFCAlternative>(sfc::SFCAlternative::create(chart.get()));
    root({first, transition("n >= 2"), step("Other"), choice});
    branch(choice, {transition("n < 4"), std::static_pointer_cast<SFCItem>(sfc::SFCJump::create(chart.get(), first))});
    branch(choice, {transition("n >= 4")});
    const auto output = increments["n"]->getOutConnector("out");
    const std::string model = output->read().isEmpty() ? "-" : output->read().toString();

    run = sim::session::SimulationSession::create(project);
    StartWatch starts(*run, *output);
    sfc::sim::Simulator stepper(&state, run);
    stepper.registerObserver(roles::ProgramStarted, &starts);
    {
        Watchdog watchdog("a chart that should end by itself");
        EXPECT_THROW(chart->acceptGenerator(stepper), sim::ExecutionTerminatedException);
    }
    EXPECT_EQ(value("n"), 4.0);
    // Each entry starts from the model's value; the chart's end leaves the value of the last cycle.
    EXPECT_EQ(starts.values, std::vector<std::string>(3, model));
    Variant last;
    ASSERT_TRUE(run->read(output.get(), last));
    EXPECT_EQ(last.toDouble(), 4.0);
}

/// A unit's editor-side widget: the outputs each update brought, as text ("-" for an empty value).
class OutputWidget : public plugin::gui::UnitInterface {
public:
    using UnitInterface::UnitInterface;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override {
        for (const auto& [name, history] : bundle.histories(plugin::gui::VariableKind::Output))
            for (const Variant& value : *history)
                outputs[name] = value.isEmpty() ? "-" : value.toString();
    }
    std::map<std::string, std::string> outputs;
};

/// Follows a run of a step's program as the units' delegates do, on the run's thread: registered at the program
/// before the delegates and at the units after them, so that it looks before the delegates have named anything at
/// the run's start and after they have read the outputs the run ended with at its end. It counts the places each
/// unit's firing touches (they grow by every name remembered in between) and tells whether the program's session,
/// which a unit's session tells of a name newly remembered, is still there. It holds the run's sessions weakly and the units' sessions (which
/// never reach the program's session on their own), so that the run's parts go as they would without it.
class EndWatch : public roles::Observer {
public:
    using RunSessionPtr = std::shared_ptr<sim::session::ExecutionSession>;

    EndWatch(const std::shared_ptr<sdf::Model>& program, const std::vector<std::shared_ptr<sdf::Actor>>& units)
        : program_(program), units_(units) {}

    void on_notify(const roles::DataRole&, roles::Observable* source, const Variant& payload) override {
        const auto* announced = payload.get<RunSessionPtr>();
        const RunSessionPtr run = announced ? *announced : nullptr;
        if (source == program_.get()) {
            if (run) {
                runSession = run;
                programSession = run->getSDFSession(program_);
                for (const auto& unit : units_) {
                    sessions[unit.get()] = run->getActorExecutionSession(*unit);
                    placesBefore[unit.get()] = placesOf(unit.get());
                }
            }
            return;
        }
        if (!run) {
            placesAfter[source] = placesOf(source);
            programThereAfter[source] = !programSession.expired();
        }
    }

    /// By unit, as its notifications name it.
    template <class T>
    using ByUnit = std::map<const roles::Observable*, T>;

    std::weak_ptr<sim::session::ExecutionSession> runSession;
    std::weak_ptr<sdf::sim::session::ExecutionSession> programSession;
    ByUnit<std::shared_ptr<sdf::sim::session::ActorExecutionSession>> sessions;
    ByUnit<std::size_t> placesBefore;
    ByUnit<std::size_t> placesAfter;
    ByUnit<bool> programThereAfter;

private:
    std::size_t placesOf(const roles::Observable* unit) const {
        std::vector<const void*> places;
        if (const auto found = sessions.find(unit); found != sessions.end() && found->second)
            found->second->addHotAddresses(places);
        return places.size();
    }

    std::shared_ptr<sdf::Model> program_;
    std::vector<std::shared_ptr<sdf::Actor>> units_;
};

TEST_F(ChartRunTest, AtTheRunsEndTheEditorSideReadsTheStepProgramsLastOutputsByNamesOfItsOwn) {
    // The delegates of two units of a step's program, each with a widget that registered an output: the
    // increment's, which its plug-in wrote by a literal of its own, and the global reader's, which the cycle writes
    // without any name. At the run's end each delegate reads the output's last value by the name it keeps, at an
    // address the plug-in never used: a name the session remembers then is told to its owner, the step program's
    // session, which the run still holds while it announces its end and lets go of only afterwards.
    const auto program = counting("n");
    root({step("S", program), transition("n >= 2")});
    const std::vector<std::shared_ptr<sdf::Actor>> units{increments["n"], readers["n"]};
    EndWatch watch(program, units);
    program->registerObserver(roles::ExecutionSessionChanged, &watch);
    const char* const outputs[] = {"out", "value"};
    std::vector<std::unique_ptr<sdf::plugin::UnitDelegateImpl>> delegates;
    std::vector<std::unique_ptr<OutputWidget>> widgets;
    for (std::size_t i = 0; i < units.size(); ++i) {
        delegates.push_back(std::make_unique<sdf::plugin::UnitDelegateImpl>(units[i]));
        widgets.push_back(std::make_unique<OutputWidget>(*delegates[i]));
        delegates[i]->registerOutput(outputs[i], 1);
        units[i]->registerObserver(roles::ExecutionSessionChanged, &watch);
    }
    ASSERT_FALSE(runOnItsThread("a chart run that ends by itself"));
    // The delegates name their outputs when they register their depths at the run's start and when they read them at
    // its end; whether a name is new to a unit's session at either moment depends on where each call's text lies and
    // on when a delegate first hears of the run, which differ from build to build. The sessions have remembered names
    // by the end all the same.
    EXPECT_TRUE(std::any_of(units.begin(), units.end(), [&watch](const std::shared_ptr<sdf::Actor>& unit) {
        return watch.placesAfter[unit.get()] > watch.placesBefore[unit.get()];
    })) << "a name was remembered during the run";
    for (std::size_t i = 0; i < units.size(); ++i) {
        const roles::Observable* unit = units[i].get();
        SCOPED_TRACE(outputs[i]);
        ASSERT_TRUE(watch.sessions[unit]) << "the delegate followed the run";
        EXPECT_TRUE(watch.programThereAfter[unit]);
        EXPECT_EQ(delegates[i]->getSimCallback(), static_cast<plugin::simulation::UnitCallback*>(units[i].get()));
    }
    // Nothing of the run is held any more: the step program's session has gone with it.
    EXPECT_TRUE(watch.programSession.expired());
    EXPECT_TRUE(watch.runSession.expired());
    // The editor hands the plug-in what the delegate gathered at the ended run's last poll; here the test does.
    for (const auto& delegate : delegates)
        delegate->flush();
    EXPECT_EQ(widgets[0]->outputs, (std::map<std::string, std::string>{{"out", "2"}}));
    EXPECT_EQ(widgets[1]->outputs, (std::map<std::string, std::string>{{"value", "1"}}));
}

TEST_F(ChartRunTest, ParallelBranchesTakeTurnsAndShareTheDevicePasses) {
    const auto left = counting("a");
    const auto right = counting("b");
    auto both = std::static_pointer_cast<sfc::SFCParallel>(sfc::SFCParallel::create(chart.get()));
    root({step("Start"), transition("true"), both, transition("a >= 3")});
    branch(both, {step("Left", left)});
    branch(both, {step("Right", right)});

    EXPECT_TRUE(runChart());
    // Each pass gives each branch one cycle; the synchronising transition is tested after every pass.
    EXPECT_EQ(value("a"), 3.0);
    EXPECT_EQ(value("b"), 3.0);
    // The first branch's cycles read the devices, the last branch's write them.
    EXPECT_EQ(deviceCount("read"), 3);
    EXPECT_EQ(deviceCount("write"), 3);
    EXPECT_EQ(recorder->text(), "session, enter Start, leave Start, session, enter Left, start a, session, "
                                "enter Right, start b, stop a, leave Left, stop b, leave Right");
}

TEST_F(ChartRunTest, ATerminatedRunLeavesTheActiveStepOnceAndAJumpBackDoesNotRestartIt) {
    const auto program = counting("n");
    auto only = step("S", program);
    root({only, sfc::SFCJump::create(chart.get(), only)});

    Watchdog watchdog("a chart run terminated from outside");
    run = sim::session::SimulationSession::create(project);
    recorder = std::make_unique<StepRecorder>(run.get());
    sfc::sim::Simulator stepper(&state, run);
    stepper.registerObserver(recorder.get());
    std::atomic<bool> terminated{false};
    std::thread walker([&] {
        try {
            chart->acceptGenerator(stepper);
        } catch (const sim::ExecutionTerminatedException&) {
            terminated = true;
        }
    });
    waitUntil([&] { return value("n") >= 5.0; });
    state.setState(ExecutionState::Terminated);
    walker.join();

    EXPECT_TRUE(terminated);
    EXPECT_EQ(recorder->text(), "session, enter S, start n, stop n, leave S");
}

TEST_F(ChartRunTest, AChartWithoutStepLogsAndRunsNothing) {
    root({transition("true")});
    EXPECT_FALSE(runChart());
    EXPECT_EQ(test::linesAt(log, lumutil::Log::Error), std::vector<std::string>{"Unable to determine initial SFC state!"});
    EXPECT_EQ(recorder->text(), "");
}

TEST_F(ChartRunTest, AWholeRunOfAChartEndsByItselfAndReportsAFailingStep) {
    const auto program = counting("n");
    root({step("S", program), transition("n >= 2")});
    {
        test::RunRecorder runs;
        EXPECT_FALSE(
            runOnItsThread("a chart run that ends by itself", [&](sim::Simulation& sim) { runs.registerOn(sim); }));
        const auto seen = runs.roles();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), roles::ProgramStarted), 2); // the chart and its step
        EXPECT_EQ(std::count(seen.begin(), seen.end(), roles::ProgramFinished), 2);
        EXPECT_EQ(runs.session()->getSDFSession(program)->getCycleStatistics().cycles, 2u);
    }

    // A unit that throws in the step's program ends the run as a failure, the step's units stopped.
    instance->addDynamicActorVariant(util::XmlString("throw"), util::XmlString("Orvek GmbH Test Throw"), false, true,
                                     util::XmlString(), util::XmlString(), 0, nullptr);
    test::place(*program, *instance, test::boundVariant(*instance, *program, "throw"), "throw");
    EXPECT_TRUE(runOnItsThread("a chart run that fails"));
}

/// A parallel branch that begins with a guard: a transition (false) or an alternative (true).
class BranchHeadTest : public ChartRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BranchHeadTest, ABranchBeginningWithAGuardWaitsThereAndLetsTheOtherBranchesRun) {
    // Branch 0's guard holds only once branch 1 has run twice: branch 0 waits where it stands and
    // gives its turn away meanwhile.
    const auto left = counting("a");
    const auto right = counting("b");
    auto both = std::static_pointer_cast<sfc::SFCParallel>(sfc::SFCParallel::create(chart.get()));
    root({step("Start"), transition("true"), both, transition("a >= 3 && b >= 3")});
    if (GetParam()) {
        auto choice = std::static_pointer_cast<sfc::SFCAlternative>(sfc::SFCAlternative::create(chart.get()));
        branch(both, {choice});
        branch(choice, {transition("b >= 2"), step("Left", left)});
    } else {
        branch(both, {transition("b >= 2"), step("Left", left)});
    }
    branch(both, {step("Right", right)});

    EXPECT_TRUE(runChart());
    EXPECT_EQ(value("a"), 3.0);
    EXPECT_EQ(value("b"), 5.0);
    EXPECT_EQ(recorder->text(), "session, enter Start, leave Start, session, enter Right, start b, session, "
                                "enter Left, start a, stop b, leave Right, stop a, leave Left");
}

INSTANTIATE_TEST_SUITE_P(TransitionOrAlternative, BranchHeadTest, ::testing::Bool());

TEST_F(ChartRunTest, ATransitionInAParallelBranchLeavesOnlyTheStepsOfItsOwnBranch) {
    const auto left = counting("a");
    const auto right = counting("b");
    const auto late = counting("c");
    auto both = std::static_pointer_cast<sfc::SFCParallel>(sfc::SFCParallel::create(chart.get()));
    auto choice = std::static_pointer_cast<sfc::SFCAlternative>(sfc::SFCAlternative::create(chart.get()));
    root({step("Start"), transition("true"), both, transition("c >= 3")});
    // The transition after the alternative leaves the step of the branch taken; the other branch's
    // step keeps running, its units neither stopped nor started again.
    branch(both, {step("Left", left), choice, transition("true"), step("Late", late)});
    branch(choice, {transition("a >= 2"), step("Chosen")});
    branch(both, {step("Right", right)});

    EXPECT_TRUE(runChart());
    EXPECT_EQ(value("c"), 3.0);
    EXPECT_EQ(recorder->text(), "session, enter Start, leave Start, session, enter Left, start a, session, "
                                "enter Right, start b, stop a, leave Left, session, enter Chosen, leave Chosen, "
                                "session, enter Late, start c, stop b, leave Right, stop c, leave Late");
}

TEST_F(ChartRunTest, ANestedParallelBranchingRunsToItsEndWithinItsBranch) {
    const auto a = counting("a");
    const auto b = counting("b");
    const auto c = counting("c");
    const auto d = counting("d");
    auto outer = std::static_pointer_cast<sfc::SFCParallel>(sfc::SFCParallel::create(chart.get()));
    auto inner = std::static_pointer_cast<sfc::SFCParallel>(sfc::SFCParallel::create(chart.get()));
    root({step("Start"), transition("true"), outer, transition("c >= 1 && d >= 1")});
    branch(outer, {inner, transition("a >= 2"), step("C", c)});
    branch(inner, {step("A", a)});
    branch(inner, {step("B", b)});
    branch(outer, {step("D", d)});

    EXPECT_TRUE(runChart());
    EXPECT_EQ(recorder->text(), "session, enter Start, leave Start, session, enter A, start a, session, enter B, "
                                "start b, stop a, leave A, stop b, leave B, session, enter C, start c, session, "
                                "enter D, start d, stop c, leave C, stop d, leave D");
}

TEST_F(ChartRunTest, ABranchEndingInATransitionLetsTheOtherBranchesFinish) {
    const auto left = counting("a");
    const auto right = counting("b");
    auto both = std::static_pointer_cast<sfc::SFCParallel>(sfc::SFCParallel::create(chart.get()));
    root({step("Start"), transition("true"), both, transition("b >= 3")});
    branch(both, {step("Left", left), transition("a >= 1")});
    branch(both, {step("Right", right)});

    EXPECT_TRUE(runChart());
    EXPECT_EQ(value("a"), 1.0);
    EXPECT_EQ(value("b"), 3.0);
    EXPECT_EQ(recorder->text(), "session, enter Start, leave Start, session, enter Left, start a, session, "
                                "enter Right, start b, stop a, leave Left, stop b, leave Right");
}

} // namespace
