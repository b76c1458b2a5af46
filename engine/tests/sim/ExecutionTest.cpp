/*
 * Checks the run life cycle of an Execution. It covers the state changes (running, suspended,
 * terminated) and the log note and observer notification each one emits, and the two-party `sync`
 * barrier that pairs an owner with the run thread. It also covers the wait point where a suspended
 * run stops, and how a simulation thread announces and then withdraws its session to the project
 * observer. `CountingExecution` supplies the run body: it meets the owner at the barrier once
 * before cycling and once after ending. Threaded tests follow one order: create the thread, first
 * sync, start, steer the state, terminate, second sync.
 */
#include <engine/model/Project.h>
#include <engine/sim/Execution.h>
#include <engine/sim/ExecutionTerminatedException.h>
#include <engine/sim/ExecutionThread.h>
#include <engine/sim/session/ExecutionSession.h>

#include <common/LogCapture.h>
#include <sim/SimTestSupport.h>

#include <plugin/simulation/ProjectDirectory.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using lumgen::observer::ExecutionSessionChanged;
using lumgen::observer::ExecutionStateChanged;
using lumgen::observer::Observable;
using lumgen::sim::Execution;
using lumgen::sim::ExecutionState;
using lumgen::sim::ExecutionTerminatedException;
using lumgen::sim::ExecutionThread;
using lumgen::sim::SimulationThread;
using lumgen::test::bounded;
using lumgen::test::eventually;
using lumgen::test::LogCapture;
using lumgen::test::Recorder;
using lumutil::Log;
using orvek::core::variant::Variant;

namespace {

using States = std::vector<ExecutionState::State_t>;

// Builds the exact note text a state change logs; for "running" it yields: Execution state changed
// to "running" with the word in quotes.
std::string stateLine(const char* word) { return std::string("Execution state changed to \"") + word + "\""; }

/// The state lines of the log, in order.
std::vector<std::string> stateLines(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& entry : log.entries())
        if (entry.second.rfind("Execution state changed to ", 0) == 0) {
            // Every state line must be logged at Note level.
            EXPECT_EQ(entry.first, Log::Note);
            lines.push_back(entry.second);
        }
    return lines;
}

/// A run whose body counts cycles, each followed by the wait point, like a data-flow main program.
/// With `ownCycles` set it ends by itself after that many cycles.
class CountingExecution : public Execution {
public:
    // With ownCycles 0 the body never ends by itself and runs until terminated from outside.
    explicit CountingExecution(unsigned ownCycles = 0, lumgen::observer::Observer* projectObserver = nullptr,
                               ProjectPtr project = nullptr)
        : Execution(std::move(project), projectObserver), ownCycles_(ownCycles) {}

    // The first sync pairs with the owner's first sync, so no cycle runs before the owner has met
    // the run.
    void operator()() override {
        sync();
        while (!go)
            std::this_thread::yield();
        try {
            for (;;) {
                // The count rises before the limit check. With ownCycles 5, the fifth cycle
                // terminates and breaks without reaching the wait point, so cycles ends at exactly
                // 5.
                ++cycles;
                if (ownCycles_ != 0 && cycles == ownCycles_) {
                    terminate();
                    break;
                }
                // The tests rely on this call blocking while the run is suspended and throwing
                // ExecutionTerminatedException once it is terminated.
                getState().wait();
                std::this_thread::yield();
            }
        } catch (const ExecutionTerminatedException&) {
            endedByTermination = true;
        }
        // After a termination from outside this second terminate changes nothing; the tests expect
        // a single "terminated" line.
        terminate();
        // Set before the closing sync so a test can see that the run has reached the barrier.
        // `finished` becomes true only after the owner's second sync pairs with it.
        waitingForOwner = true;
        sync();
        finished = true;
    }

    ExecutionState& state() { return getState(); }

    /// Cleared before the thread starts, the run holds after the first barrier until it is set.
    std::atomic<bool> go{true};
    // Atomic because the owner thread reads it while the run thread counts.
    std::atomic<unsigned> cycles{0};
    std::atomic<bool> endedByTermination{false};
    std::atomic<bool> waitingForOwner{false};
    std::atomic<bool> finished{false};

private:
    unsigned ownCycles_;
};

/// Waits until a suspended run has stopped cycling and returns its cycle count. The run may finish
/// the cycle in progress; after that the count must stay.
unsigned settledCycles(const CountingExecution& run) {
    // Polls every 20 ms until two reads agree. Reads 7, 8, 8 return 8. A jump from 7 to 9 fails
    // the expectation, since only the cycle in progress may finish.
    unsigned seen = run.cycles;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const unsigned now = run.cycles;
        if (now == seen)
            return now;
        EXPECT_LE(now, seen + 1) << "a suspended run went on for more than the cycle in progress";
        seen = now;
    }
}

} // namespace

// A fresh run already reports Running. Start still logs once and notifies once: the run's own
// observer sees the run as source, and the state's observer sees the state as source.
TEST(ExecutionTest, StartOnAFreshRunLogsAndNotifiesWithRunAndStateAsSources) {
    LogCapture log;
    CountingExecution run;
    Recorder onRun, onState;
    run.registerObserver(ExecutionStateChanged, &onRun);
    run.state().registerObserver(ExecutionStateChanged, &onState);
    ASSERT_EQ(run.getExecutionState(), ExecutionState::Running);

    run.start();

    EXPECT_EQ(stateLines(log), std::vector<std::string>{stateLine("running")});
    ASSERT_EQ(onRun.notes().size(), 1u);
    EXPECT_EQ(onRun.notes()[0].source, static_cast<Observable*>(&run));
    EXPECT_EQ(onRun.states(), States{ExecutionState::Running});
    ASSERT_EQ(onState.notes().size(), 1u);
    EXPECT_EQ(onState.notes()[0].source, static_cast<Observable*>(&run.state()));
    EXPECT_EQ(onState.states(), States{ExecutionState::Running});
    // Each notification carries a value of its own.
    EXPECT_NE(onRun.notes()[0].payload.getId(), Variant().getId());
}

TEST(ExecutionTest, StateChangesLogAndNotifyAndAFinishedRunStaysFinished) {
    LogCapture log;
    CountingExecution run;
    Recorder observer;
    run.registerObserver(ExecutionStateChanged, &observer);

    // Suspend, start and terminate each change the state, so each logs and notifies. The repeated
    // terminate and the late start and suspend add nothing.
    run.suspend();
    EXPECT_EQ(run.getExecutionState(), ExecutionState::Suspended);
    run.start();
    run.terminate();
    EXPECT_EQ(run.getExecutionState(), ExecutionState::Terminated);
    run.terminate();
    // A finished run stays finished: an owner that starts or suspends it late cannot revive it.
    run.start();
    run.suspend();
    EXPECT_EQ(run.getExecutionState(), ExecutionState::Terminated);

    EXPECT_EQ(stateLines(log), (std::vector<std::string>{stateLine("suspended"), stateLine("running"),
                                                          stateLine("terminated")}));
    EXPECT_EQ(observer.states(), (States{ExecutionState::Suspended, ExecutionState::Running,
                                         ExecutionState::Terminated}));
}

TEST(ExecutionTest, TwoThreadsTerminatingAtOnceLogAndNotifyOnce) {
    LogCapture log;
    // Each of the 300 rounds races two terminates. The log spans all rounds, so one line per round
    // gives exactly 300.
    for (int round = 0; round < 300; ++round) {
        CountingExecution run;
        Recorder observer;
        run.registerObserver(ExecutionStateChanged, &observer);
        std::atomic<int> ready{0};
        auto terminateTogether = [&] {
            ++ready;
            // Busy-waits until both threads have arrived, so their terminate calls overlap as
            // closely as possible.
            while (ready < 2) {
            }
            run.terminate();
        };
        std::thread first(terminateTogether), second(terminateTogether);
        first.join();
        second.join();
        ASSERT_EQ(observer.states(), States{ExecutionState::Terminated}) << "round " << round;
    }
    EXPECT_EQ(stateLines(log).size(), 300u);
}

TEST(ExecutionTest, TheProjectHearsTheSessionRoleOnly) {
    Recorder project;
    // The project observer given to the constructor does not hear the state change from start. It
    // hears only the ExecutionSessionChanged notification.
    CountingExecution run(0, &project);
    run.start();
    run.notify(ExecutionSessionChanged, &run, Variant());
    const auto notes = project.notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].role, ExecutionSessionChanged);
}

TEST(ExecutionTest, BarrierPairsTheCallsOfTwoPartiesRoundByRound) {
    CountingExecution run;
    constexpr int rounds = 200;
    std::atomic<int> roundA{0}, roundB{0};
    auto party = [&](std::atomic<int>& mine, const std::atomic<int>& other) {
        for (int round = 1; round <= rounds; ++round) {
            // Each party records its round before the barrier. After it, the other must have
            // reached the same round. It may have set the next round already, but it cannot pass
            // the next sync without this party, so the gap is at most one.
            mine = round;
            run.sync();
            // The other party has reached this round and cannot be past the next one.
            const int seen = other;
            EXPECT_GE(seen, round);
            EXPECT_LE(seen, round + 1);
        }
    };
    bounded("two parties meeting at the barrier", [&] {
        std::thread a(party, std::ref(roundA), std::cref(roundB));
        std::thread b(party, std::ref(roundB), std::cref(roundA));
        a.join();
        b.join();
    });
}

TEST(ExecutionTest, OwnersFirstSyncWaitsForTheRunThread) {
    std::atomic<bool> ownerPassed{false};
    auto run = std::make_shared<CountingExecution>();
    // The owner syncs before any run thread exists. The 30 ms pause checks that it is still
    // blocked, so one party cannot pass the barrier alone.
    std::thread owner([&] {
        run->sync();
        ownerPassed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(ownerPassed) << "the owner passed the barrier alone";
    bounded("run life cycle", [&] {
        // The run thread's first sync pairs with the waiting owner and releases it. The owner's
        // join must therefore come after this line.
        ExecutionThread thread(run);
        owner.join();
        run->terminate();
        run->sync();
    });
    EXPECT_TRUE(ownerPassed);
    EXPECT_TRUE(run->finished);
}

// An owner that may not wait without end for the run (the interpreter after an interrupt) gives up after a
// time and finds the barrier as before: a later meeting still pairs with the run's call.
TEST(ExecutionTest, ABoundedSyncGivesUpWithoutTheOtherPartyAndLeavesTheBarrierAsItWas) {
    CountingExecution run;
    EXPECT_FALSE(run.sync(std::chrono::milliseconds(20)));
    // A zero timeout also returns false when the other party is absent.
    EXPECT_FALSE(run.sync(std::chrono::milliseconds(0)));
    bounded("two parties meeting after the owner gave up", [&] {
        std::thread other([&] { run.sync(); });
        // After two given-up attempts, a sync with a long timeout still pairs with the other
        // thread's single call. The failed attempts left no half-finished round behind.
        EXPECT_TRUE(run.sync(std::chrono::seconds(60)));
        other.join();
        // And the next round pairs as well, whichever party comes first.
        std::thread later([&] { EXPECT_TRUE(run.sync(std::chrono::seconds(60))); });
        run.sync();
        later.join();
    });
}

TEST(ExecutionTest, SuspendBlocksAtTheWaitPointAndStartLetsTheRunGoOn) {
    auto run = std::make_shared<CountingExecution>();
    bounded("suspend and resume", [&] {
        ExecutionThread thread(run);
        run->sync();
        run->start();
        eventually("first cycles", [&] { return run->cycles >= 3; });

        // Suspension takes effect at the next wait point, so the count may rise by the cycle in
        // progress before settling.
        run->suspend();
        const unsigned suspendedAt = settledCycles(*run);
        // A further 30 ms with no new cycle shows that the run really stopped at the wait point.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(run->cycles, suspendedAt);

        run->start();
        eventually("cycles after resuming", [&] { return run->cycles >= suspendedAt + 3; });
        // Terminate ends the loop through the exception thrown at the wait point, and the second
        // sync lets the body finish.
        run->terminate();
        run->sync();
    });
    EXPECT_TRUE(run->endedByTermination);
    EXPECT_TRUE(run->finished);
}

TEST(ExecutionTest, TerminateWhileSuspendedWakesTheRunWhichEndsNormally) {
    LogCapture log;
    auto run = std::make_shared<CountingExecution>();
    bounded("terminate while suspended", [&] {
        ExecutionThread thread(run);
        run->sync();
        run->start();
        run->suspend();
        const unsigned suspendedAt = settledCycles(*run);
        // Terminating a run blocked at the wait point wakes it. The unchanged count shows that it
        // ended without another cycle.
        run->terminate();
        run->sync();
        EXPECT_EQ(run->cycles, suspendedAt);
    });
    EXPECT_TRUE(run->endedByTermination);
    EXPECT_TRUE(run->finished);
    // The run's own terminate at its end found the run terminated already.
    EXPECT_EQ(stateLines(log), (std::vector<std::string>{stateLine("running"), stateLine("suspended"),
                                                          stateLine("terminated")}));
}

TEST(ExecutionTest, ARunThatEndedByItselfWaitsForTheOwnersSecondSync) {
    LogCapture log;
    Recorder observer;
    auto run = std::make_shared<CountingExecution>(5);
    run->registerObserver(ExecutionStateChanged, &observer);
    // Holding the body after the first barrier makes start come before any cycle. Otherwise the
    // run could reach its five cycles and terminate first, and the ignored start would change the
    // expected log.
    run->go = false;
    bounded("run ending by itself", [&] {
        ExecutionThread thread(run);
        run->sync();
        run->start();
        run->go = true;
        eventually("the run's own termination", [&] { return run->getExecutionState() == ExecutionState::Terminated; });
        eventually("the run at the barrier", [&] { return bool(run->waitingForOwner); });
        // A further 20 ms shows that the run stays at the barrier until the owner syncs.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(run->finished) << "the run passed the barrier without its owner";
        run->terminate(); // too late: does nothing
        run->sync();
    });
    EXPECT_TRUE(run->finished);
    // The run left through its own cycle limit, not through the exception.
    EXPECT_FALSE(run->endedByTermination);
    EXPECT_EQ(run->cycles, 5u);
    EXPECT_EQ(observer.states(), (States{ExecutionState::Running, ExecutionState::Terminated}));
    EXPECT_EQ(stateLines(log), (std::vector<std::string>{stateLine("running"), stateLine("terminated")}));
}

TEST(ExecutionTest, ASimulationWithoutProgramAnnouncesItsSessionAndEndsByItself) {
    LogCapture log;
    Recorder project, observer;
    const util::XTime cycle(0.001);
    bounded("simulation thread life cycle", [&] {
        // With no program the simulation terminates by itself; the owner still makes both syncs.
        // The observer is registered only after the thread is created, so it sees only Terminated.
        SimulationThread thread(nullptr, &project, nullptr, cycle);
        auto& sim = thread.getSim();
        EXPECT_EQ(thread.getExecution().get(), static_cast<Execution*>(&sim));
        EXPECT_EQ(sim.getCycleTime(), cycle);
        sim.registerObserver(ExecutionStateChanged, &observer);
        sim.sync();
        eventually("the run's own termination", [&] { return sim.getExecutionState() == ExecutionState::Terminated; });
        sim.sync();
    });
    EXPECT_EQ(observer.states(), (States{ExecutionState::Terminated}));
    // The project hears exactly two session notes: first a non-null session pointer when the
    // session is announced, then a null one when it is withdrawn.
    const auto notes = project.notes();
    ASSERT_EQ(notes.size(), 2u);
    for (const auto& note : notes)
        EXPECT_EQ(note.role, lumgen::observer::ExecutionSessionChanged);
    using SessionPtr = std::shared_ptr<lumgen::sim::session::ExecutionSession>;
    ASSERT_TRUE(notes[0].payload.is<SessionPtr>());
    EXPECT_TRUE(*notes[0].payload.get<SessionPtr>()) << "the session is announced";
    ASSERT_TRUE(notes[1].payload.is<SessionPtr>());
    EXPECT_FALSE(*notes[1].payload.get<SessionPtr>()) << "and withdrawn";
}

TEST(ExecutionTest, ARunNamesTheFolderOfItsProjectFileToThePlugins) {
    const auto project = lumgen::model::Project::create();
    // The relative filename is resolved against the current directory and its file name is
    // dropped, giving current/projects/robot.
    project->setFilename("projects/robot/demo.tbp2");
    {
        CountingExecution run(0, nullptr, project);
        EXPECT_EQ(plugin::simulation::projectDirectory(),
                  (std::filesystem::current_path() / "projects" / "robot").string());
    }
    // A project with an empty filename makes the next run's construction set the plugin project
    // directory to the empty string.
    project->setFilename("");
    CountingExecution unsaved(0, nullptr, project);
    EXPECT_EQ(plugin::simulation::projectDirectory(), "");
}

TEST(ExecutionTest, TerminatedExceptionMessage) {
    const ExecutionTerminatedException exception;
    // The copy keeps the message, through both what() and getMessage().
    const ExecutionTerminatedException copy(exception);
    EXPECT_STREQ(copy.what(), "Simulation terminated");
    EXPECT_EQ(copy.getMessage(), "Simulation terminated");
}
