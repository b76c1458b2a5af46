// Whole runs on their own thread, driven as an owner drives them (sync, start, terminate, sync):
// the devices' passes, the announcements, suspend and resume, changes taken up while the program
// runs, and the ways a run ends: by its owner, before it starts, and on a plug-in's failure.

#include <run/RunTestSupport.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/plugin/DeviceDelegateImpl.h>
#include <engine/sdf/plugin/UnitDelegateImpl.h>
#include <engine/sim/ExecutionState.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lumgen::observer::DataRole;
using lumgen::sim::ExecutionState;
using lumgen::sim::SimulationThread;
using lumgen::test::linesAt;
using lumgen::test::RunRecorder;
using lumgen::test::Variant;
using lumgen::test::waitUntil;
using lumgen::test::Watchdog;
using lumutil::Log;
namespace roles = lumgen::observer;

// The cycle time in seconds for each SimulationThread. For example, XTime(0.1) spaces cycles 100
// ms apart, so 0.001 gives 1 ms cycles and keeps the waits short.
constexpr double cycleTime = 0.001;

/// Counts the notifications of one role.
class Counter : public roles::Observer {
public:
    // The count is atomic because notifications arrive on the run thread while the test thread
    // reads it.
    void on_notify(const roles::DataRole&, roles::Observable*, const Variant&) override { ++count; }
    std::atomic<int> count{0};
};

class RunTest : public lumgen::test::RunFixture {
protected:
    // Every run in these tests includes the device "Dev", so each run starts, reads, writes and
    // stops it. Its pass counters accumulate across runs and are read back through its direct-exec
    // command.
    void SetUp() override {
        RunFixture::SetUp();
        device = lumgen::test::testDeviceType()->createDeviceInstance(project.get(), "Dev");
        project->addDeviceInstance(device);
    }

    // The "counters" command answers with space-separated name=value words.
    std::string counters() const {
        return device->simulationDirectExec(Variant(std::string("counters")), Variant()).toString();
    }
    /// The counters of the run's passes ("start=1 read=3 write=3 stop=1").
    std::string deviceRunCounters() const {
        // at() throws when the device reported no counter for a pass, which fails the test instead
        // of printing a default 0.
        const auto all = counts();
        std::string text;
        for (const char* pass : {"start", "read", "write", "stop"})
            text += (text.empty() ? "" : " ") + std::string(pass) + "=" + std::to_string(all.at(pass));
        return text;
    }
    /// The counters by name ("start" -> 1, ...).
    std::map<std::string, int> counts() const {
        std::map<std::string, int> result;
        std::istringstream words(counters());
        std::string word;
        while (words >> word) {
            const auto equals = word.find('=');
            // Splits each word at its first '=', so "read=3" becomes result["read"] = 3.
            result[word.substr(0, equals)] = std::stoi(word.substr(equals + 1));
        }
        return result;
    }

    /// The cycles the run has completed so far of the program (0 before the session is announced).
    std::uint64_t cyclesRun() const {
        // Stays 0 until the recorder has seen a session and that session has an SDF session for
        // the program, so waitUntil can poll it from the moment the thread starts.
        const auto announced = recorder.session();
        const auto programSession = announced ? announced->getSDFSession(program) : nullptr;
        return programSession ? programSession->getCycleStatistics().cycles : 0;
    }

    /// Runs the main program until `whileRunning` returns, then terminates the run as its owner; the
    /// reason the run failed (empty when it did not).
    template <class WhileRunning>
    std::string runProgram(const std::shared_ptr<lumgen::model::Program>& main, WhileRunning&& whileRunning) {
        // Follows the owner's order. The recorder registers before the first sync so the session
        // announcement is not missed. The first sync meets the run thread and start lets it cycle.
        // After the caller's wait, terminate asks the run to end, and the second sync meets it
        // once it has ended. Only then is failure() read.
        Watchdog watchdog("a run of the main program");
        SimulationThread thread(project, main, util::XTime(cycleTime));
        auto& sim = thread.getSim();
        recorder.registerOn(sim);
        sim.sync();
        sim.start();
        whileRunning(sim);
        sim.terminate();
        sim.sync();
        return sim.failure();
    }

    /// Lets a run that ends by itself go: the owner's two barrier meetings. The reason the run failed
    /// (empty when it did not).
    std::string runToItsOwnEnd(const std::shared_ptr<lumgen::model::Program>& main) {
        // No start is issued: the run is expected to end by itself, either through a failure or
        // because it has no main program. The test waits for Terminated between the two syncs.
        Watchdog watchdog("a run that ends by itself");
        SimulationThread thread(project, main, util::XTime(cycleTime));
        auto& sim = thread.getSim();
        recorder.registerOn(sim);
        sim.sync();
        waitUntil([&] { return sim.getExecutionState() == ExecutionState::Terminated; });
        sim.sync();
        return sim.failure();
    }

    int count(DataRole role) const {
        int n = 0;
        // Counts how often one role appears among everything the recorder heard since it was last
        // cleared.
        for (int received : recorder.roles())
            n += received == role;
        return n;
    }

    std::shared_ptr<lumgen::device::model::DeviceInstance> device;
    // Records the sessions announced (true for a session, false for a null one) and every role
    // heard, across all runs of a test until clear().
    RunRecorder recorder;
};

TEST_F(RunTest, ADataFlowProgramRunsWithItsDevicesUntilItsOwnerEndsIt) {
    const auto counter = unit("counter", "Orvek GmbH Test Counter");
    // The run is ended after at least five cycles, so the exact number is read only afterwards,
    // from the finished statistics.
    runProgram(program, [&](lumgen::sim::Execution&) { waitUntil([&] { return cyclesRun() >= 5; }); });

    const auto run = recorder.session();
    ASSERT_TRUE(run);
    const auto cycles = run->getSDFSession(program)->getCycleStatistics().cycles;
    // For example, 7 cycles must give "start=1 read=7 write=7 stop=1".
    const std::string n = std::to_string(cycles);
    // Devices started and stopped once, read and written once a cycle.
    EXPECT_EQ(deviceRunCounters(), "start=1 read=" + n + " write=" + n + " stop=1");
    Variant value;
    ASSERT_TRUE(run->read(counter->getOutConnector("count").get(), value));
    EXPECT_EQ(value.toInt(), static_cast<int>(cycles));
    ASSERT_TRUE(run->read(device->getInput("value").get(), value, device.get()));
    EXPECT_EQ(value.toInt(), static_cast<int>(cycles));

    // The session is announced once at the start and replaced by a null session at the end.
    EXPECT_EQ(recorder.sessions(), (std::vector<bool>{true, false})) << "announced, then withdrawn";
    EXPECT_EQ(count(roles::ProgramStarted), 1);
    EXPECT_EQ(count(roles::ProgramFinished), 0);
    EXPECT_TRUE(linesAt(log, Log::Error).empty());
    const auto notes = linesAt(log, Log::Note);
    EXPECT_NE(std::find(notes.begin(), notes.end(), "Simulation thread ready"), notes.end());
    EXPECT_EQ(notes.back(), "Simulation terminated");

    // A session held after the run no longer takes part: new units and new delegates pass it by.
    const auto late = unit("late", "Orvek GmbH Test Increment");
    // A unit added after the run gets no execution session from the old one, and a new delegate
    // calls back the unit itself.
    EXPECT_FALSE(run->getActorExecutionSession(*late));
    lumgen::sdf::plugin::UnitDelegateImpl delegate(counter);
    EXPECT_EQ(delegate.getSimCallback(), static_cast<plugin::simulation::UnitCallback*>(counter.get()));
    lumgen::device::plugin::DeviceDelegateImpl deviceDelegate(device);
    EXPECT_FALSE(deviceDelegate.getExecutionSession());
}

// Histories are polled on the test thread while the run thread writes values. Each poll announces
// HistoryPolled, so the number of polls heard must equal the number made.
TEST_F(RunTest, HistoriesArePolledFromAnotherThreadWhileTheProgramRuns) {
    const auto counter = unit("counter", "Orvek GmbH Test Counter");
    const auto speed = global("speed");
    Counter unitHistory, globalHistory, deviceHistory, polls;
    int polled = 0;
    counter->getOutConnector("count")->registerObserver(roles::VariableHistory, &unitHistory);
    speed->registerObserver(roles::VariableHistory, &globalHistory);
    device->getInput("value")->registerObserver(roles::VariableHistory, &deviceHistory);
    runProgram(program, [&](lumgen::sim::Execution&) {
        waitUntil([&] { return recorder.session() != nullptr; });
        // The observer registers only after the session is announced, so it counts exactly the
        // polls of this loop.
        recorder.session()->registerObserver(roles::HistoryPolled, &polls);
        // At least five polls, and more while the run has not yet delivered twice (a slow machine, a
        // sanitizer build), within a bound.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The loop polls at least five times, then goes on until the unit and device histories
        // have each delivered twice, or until five seconds have passed.
        do {
            recorder.session()->pollHistory();
            ++polled;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (polled < 5 ||
                 ((unitHistory.count < 2 || deviceHistory.count < 2) && std::chrono::steady_clock::now() < giveUp));
    });
    EXPECT_EQ(polls.count, polled);
    EXPECT_GE(unitHistory.count, 2) << "every poll after new values delivers";
    EXPECT_GE(deviceHistory.count, 2);
    EXPECT_EQ(globalHistory.count, 1) << "the variable's value once, then nothing new";
}

// After suspend, a 10 ms sleep lets the cycle in progress finish, and the following 30 ms must
// show no new cycle. The second suspend shows that terminate also ends a run that is held.
TEST_F(RunTest, SuspendHoldsTheRunAtItsWaitPointAndTerminateEndsItThere) {
    unit("counter", "Orvek GmbH Test Counter");
    runProgram(program, [&](lumgen::sim::Execution& sim) {
        waitUntil([&] { return cyclesRun() >= 3; });
        sim.suspend();
        // The cycle in progress completes; then the run waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto held = cyclesRun();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(cyclesRun(), held);
        sim.start();
        waitUntil([&] { return cyclesRun() >= held + 3; });
        sim.suspend();
    });
    EXPECT_EQ(recorder.sessions(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(linesAt(log, Log::Error).empty());
}

TEST_F(RunTest, UnitsAddedWhileTheProgramRunsJoinAtTheNextCycle) {
    const auto counter = unit("counter", "Orvek GmbH Test Counter");
    std::shared_ptr<lumgen::sdf::Actor> late;
    runProgram(program, [&](lumgen::sim::Execution&) {
        waitUntil([&] { return cyclesRun() >= 2; });
        // An editor's change: one update, one reschedule, taken up between two cycles.
        program->beginUpdate();
        late = unit("late", "Orvek GmbH Test Increment");
        edge(counter, "count", late, "in");
        program->endUpdate(true);
        const auto run = recorder.session();
        waitUntil([&] {
            Variant out, count;
            return run->read(late->getOutConnector("out").get(), out) &&
                   run->read(counter->getOutConnector("count").get(), count) && out.toFloat() > 2.0f;
        });
    });
    Variant out, count;
    const auto run = recorder.session();
    ASSERT_TRUE(run->read(late->getOutConnector("out").get(), out));
    ASSERT_TRUE(run->read(counter->getOutConnector("count").get(), count));
    // In the same cycle the new unit steps after the counter it reads, so its output is the count
    // plus 1.
    EXPECT_FLOAT_EQ(out.toFloat(), count.toFloat() + 1) << "the new unit steps in every cycle after its input";
}

// Renames both variables of the chain while the run goes on and checks that values still pass
// through. The test also checks that the reader and writer units take the new names.
TEST_F(RunTest, AGlobalVariableRenamedWhileTheProgramRunsKeepsItsReaderAndWriter) {
    const GlobalChain chain = globalChain();
    ASSERT_TRUE(chain.reader && chain.writer);
    std::vector<std::string> seen;
    runProgram(program, [&](lumgen::sim::Execution&) {
        waitUntil([&] { return recorder.session() && cyclesRun() >= 2; });
        const auto run = recorder.session();
        // Renamed twice, each time with a new value to carry through the program.
        const std::pair<const char*, const char*> names[] = {{"velocity", "outcome"}, {"pace", "total"}};
        // The written value is 20 on the first rename and 30 on the second, so the waits expect 21
        // and 31 at the result.
        float value = 10.0f;
        for (const auto& [input, output] : names) {
            chain.speed->setVarName(input);
            chain.result->setVarName(output);
            value += 10.0f;
            EXPECT_TRUE(run->write(chain.speed.get(), Variant(value)));
            waitUntil([&] {
                Variant carried;
                return run->read(chain.result.get(), carried) && carried.toFloat() == value + 1.0f;
            });
            seen.push_back(chain.reader->getName().toStdString() + "->" + chain.writer->getName().toStdString());
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"velocity->outcome", "pace->total"})) << "the units follow the names";
}

// A unit type whose plug-in cannot be found or created stops the run before anything starts. This
// holds both in the main program and in another program of the project. The reason is returned to
// the owner and is also the last error logged.
TEST_F(RunTest, AUnitPluginThatCannotBeLoadedStopsTheRunBeforeItStarts) {
    struct Case {
        const char* unitType;
        bool ownProgram; // the unit lies in another program of the project than the main program
        std::string error;
    };
    const std::vector<Case> cases = {
        {"Orvek GmbH Test Missing Library", false,
         "Failed to start simulation: No plugins have been defined for \"Orvek GmbH Test Missing Library\"!"},
        {"Orvek GmbH Test Unserved", true,
         "Failed to start simulation: Failed to create plugin for \"Orvek GmbH Test Unserved\"!"},
    };
    unit("counter", "Orvek GmbH Test Counter");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitType);
        auto where = program;
        if (c.ownProgram)
            where = lumgen::test::addProgram(*project, "other");
        const auto failing =
            lumgen::test::place(*where, *instance, variant(std::string("v ") + c.unitType, c.unitType), "failing");
        ASSERT_TRUE(failing);
        // The log and recorder are cleared so each case sees only its own run; the device counters
        // are not cleared, so "start=0" here means no run ever started "Dev".
        log.clear();
        recorder.clear();
        // The run keeps the reason for its owner, who may show no log.
        EXPECT_EQ(runToItsOwnEnd(program), c.error);
        const auto errors = linesAt(log, Log::Error);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), c.error);
        // No real session was ever announced; the recorder heard only null sessions.
        EXPECT_EQ(recorder.sessions(), (std::vector<bool>{false, false}));
        EXPECT_EQ(count(roles::ProgramStarted), 0);
        EXPECT_EQ(deviceRunCounters(), "start=0 read=0 write=0 stop=0") << "no device was started";
        where->getSDFGraph()->removeActor(failing);
    }
}

// A unit plug-in that throws, or that fails at start, ends a run that had already begun. Even then
// the devices are stopped, the session is withdrawn and the run announces its own state change.
TEST_F(RunTest, APluginFailureEndsTheRunCleanly) {
    struct Case {
        const char* unitType;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"Orvek GmbH Test Throw", "Simulation plugin failed with the following error: test unit failure"},
        {"Orvek GmbH Test Misbehave", "Simulation plugin failed with the following error: start failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitType);
        const auto failing = unit(std::string("failing ") + c.unitType, c.unitType);
        ASSERT_TRUE(failing);
        // The expected values build on the counters so far, because "Dev" keeps counting across
        // the cases of this test.
        auto expected = counts();
        ++expected["start"];
        ++expected["stop"];
        log.clear();
        recorder.clear();
        EXPECT_EQ(runToItsOwnEnd(program), c.error);
        EXPECT_EQ(linesAt(log, Log::Error), (std::vector<std::string>{c.error}));
        // Devices stopped, the session withdrawn, the run's own termination announced.
        const auto after = counts();
        EXPECT_EQ(after.at("start"), expected["start"]);
        EXPECT_EQ(after.at("stop"), expected["stop"]);
        EXPECT_EQ(recorder.sessions(), (std::vector<bool>{true, false}));
        const auto states = recorder.roles();
        EXPECT_NE(std::find(states.begin(), states.end(), roles::ExecutionStateChanged), states.end());
        graph->removeActor(failing);
    }
}

// A second device, "Bad", fails in the pass that direct exec names. Failures in start, read or
// write end the run by itself. A stop failure can only happen after terminate, so for those cases
// the test waits for one cycle, ends the run as its owner, and gets the "Simulation failed"
// message instead. Every case starts and stops "Dev" exactly once.
TEST_F(RunTest, ADevicePluginFailureEndsTheRunCleanlyWhateverItThrows) {
    // A second device after "Dev", whose passes fail on demand.
    const auto type = lumgen::test::memoryType("Orvek GmbH Test Failing Device", true, "dev_test_failing",
                                               lumgen::test::buildDir());
    const auto bad = type->createDeviceInstance(project.get(), "Bad");
    project->addDeviceInstance(bad);
    ASSERT_TRUE(bad->connection()) << "dev_test_failing.so was not found";
    struct Case {
        const char* failure;
        bool endsByItself;
        std::string error;
    };
    const std::string unknown = "Unknown exception in the plugin of device \"Bad\"!";
    const std::vector<Case> cases = {
        {"start plugin", true, "Simulation plugin failed with the following error: start broke"},
        {"start std", true, "Simulation plugin failed with the following error: start broke"},
        {"read other", true, "Simulation plugin failed with the following error: " + unknown},
        {"write std", true, "Simulation plugin failed with the following error: write broke"},
        {"stop std", false, "Simulation failed with the following message: stop broke"},
        {"stop other", false, "Simulation failed with the following message: " + unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        // The command's argument selects the failing pass and whether a plug-in error, a standard
        // exception or something else is thrown.
        bad->simulationDirectExec(Variant(std::string("fail")), Variant(std::string(c.failure)));
        const auto before = counts();
        log.clear();
        recorder.clear();
        const std::string failure = runProgram(program, [&](lumgen::sim::Simulation& sim) {
            if (c.endsByItself)
                waitUntil([&] { return sim.getExecutionState() == ExecutionState::Terminated; });
            else
                waitUntil([&] { return cyclesRun() > 0; });
        });
        EXPECT_EQ(failure, c.error);
        EXPECT_EQ(linesAt(log, Log::Error), (std::vector<std::string>{c.error}));
        // The other device was started and stopped; the session was withdrawn.
        const auto after = counts();
        EXPECT_EQ(after.at("start"), before.at("start") + 1);
        EXPECT_EQ(after.at("stop"), before.at("stop") + 1);
        EXPECT_EQ(recorder.sessions(), (std::vector<bool>{true, false}));
    }
}

// The observer throws only for a non-null session, so the withdrawal that follows reaches it
// without a throw. Both a standard exception and an int lead to one "generic error" log line, and
// no device counter moves.
TEST_F(RunTest, AnObserverFailingAtTheSessionsAnnouncementEndsTheRunBeforeItStarts) {
    // An observer of the run that fails when it hears of the session (as plug-in code reached
    // through a delegate may): the run fails, nothing is started, the session is still withdrawn.
    struct Refuser : lumgen::observer::Observer {
        bool throwsStd = true;
        void on_notify(const lumgen::observer::DataRole&, lumgen::observer::Observable*, const Variant& payload) override {
            const auto* announced = payload.get<lumgen::test::RunSessionPtr>();
            if (!announced || !*announced)
                return;
            if (throwsStd)
                throw std::runtime_error("observer broke");
            throw 7;
        }
    };
    unit("counter", "Orvek GmbH Test Counter");
    for (const bool throwsStd : {true, false}) {
        SCOPED_TRACE(throwsStd ? "std::exception" : "other exception");
        Refuser refuser;
        refuser.throwsStd = throwsStd;
        log.clear();
        recorder.clear();
        const auto before = counts();
        Watchdog watchdog("a run whose announcement fails");
        SimulationThread thread(project, program, util::XTime(cycleTime));
        auto& sim = thread.getSim();
        recorder.registerOn(sim);
        // Registered after the recorder, so the recorder still hears the announcement that the
        // refuser then rejects.
        sim.registerObserver(roles::ExecutionSessionChanged, &refuser);
        sim.sync();
        waitUntil([&] { return sim.getExecutionState() == ExecutionState::Terminated; });
        sim.sync();
        EXPECT_TRUE(sim.failed());
        const auto errors = linesAt(log, Log::Error);
        ASSERT_EQ(errors.size(), 1u);
        // rfind with start 0 can only match at position 0, so this checks that the line begins
        // with the prefix.
        EXPECT_EQ(errors[0].rfind("Simulation failed with the following generic error: ", 0), 0u) << errors[0];
        EXPECT_EQ(counts(), before) << "no device was started";
        EXPECT_EQ(recorder.sessions(), (std::vector<bool>{true, false}));
        // The refuser deregisters before it leaves scope at the end of each iteration.
        sim.deregisterObserver(roles::ExecutionSessionChanged, &refuser);
    }
}

// With no main program there are no cycles: the devices are started and stopped once each, and the
// run ends with no failure.
TEST_F(RunTest, ARunWithoutMainProgramStartsAndStopsTheDevicesAndEndsAtOnce) {
    EXPECT_EQ(runToItsOwnEnd(nullptr), "");
    EXPECT_EQ(deviceRunCounters(), "start=1 read=0 write=0 stop=1");
    EXPECT_EQ(recorder.sessions(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(linesAt(log, Log::Error).empty());
}

} // namespace
