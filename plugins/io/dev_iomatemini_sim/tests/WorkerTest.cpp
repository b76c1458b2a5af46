// The mini USB box's worker against the fake box: the connect hand-shake, the polling of the input word and the
// output word in turn, and how it survives (or ends on) a box that goes silent, garbage lines, an unplugged
// bridge, a reset and a second connect. The waits are bounded; a silent box ends the worker after six read
// time-outs of 200 ms.

#include "FakeBox.h"

#include <iotest/Support.h>

#include <orvek/iomatemini/IomateMini.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace {

using iomatemini::test::FakeBox;
using orvek::iomatemini::IomateMini;
using iotest::waitFor;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&worker, &IomateMini::closed, [this] { ++closedCount; });
    }

    /// Connects and checks that the thread runs.
    void connect() {
        ASSERT_TRUE(worker.connect(200));
        ASSERT_TRUE(worker.isConnected());
    }

    /// Waits until the box has received that many commands since the setup request.
    bool commandsArrive(std::size_t count) {
        return waitFor([&] { return box.commandsSinceSetup().size() >= count; });
    }

    FakeBox box;
    IomateMini worker;
    std::atomic<int> closedCount{0};
};

TEST_F(WorkerTest, ConnectingHandsShakesAndThenPollsTheInputWordAndTheOutputWordInTurn) {
    box.setInputWord(0x12ab);
    connect();
    const std::vector<std::string> calls = box.calls();
    const std::vector<std::string> opening = {"count", "open 0", "product 0", "baud 512000", "getTimeouts",
                                              "setTimeouts 200 1000", "lineControl 2048", "flush 1 1"};
    ASSERT_GE(calls.size(), opening.size());
    EXPECT_EQ(Lines(calls.begin(), calls.begin() + static_cast<long>(opening.size())), opening);
    EXPECT_EQ(box.lines().front() + "\r", IomateMini::setupRequest);

    ASSERT_TRUE(commandsArrive(4));
    const Lines commands = box.commandsSinceSetup();
    EXPECT_EQ(Lines(commands.begin(), commands.begin() + 4),
              (Lines{"DEW1.0", "MAW1.0=0000", "DEW1.0", "MAW1.0=0000"}));
    // The high byte of the word is dropped.
    EXPECT_TRUE(waitFor([&] { return worker.input() == 0xab; }));

    worker.setOutput(10);
    EXPECT_TRUE(waitFor([&] {
        const Lines now = box.commandsSinceSetup();
        return std::find(now.begin(), now.end(), "MAW1.0=000a") != now.end();
    }));
    EXPECT_EQ(closedCount, 0);

    worker.close();
    EXPECT_FALSE(worker.isConnected());
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(closedCount, 1);
}

TEST_F(WorkerTest, RepliesInEitherLetterCaseSetTheInputAndOtherLinesAreDropped) {
    connect();
    ASSERT_TRUE(commandsArrive(1));
    // Only the lines below reach the worker; each line end keeps it alive.
    box.silence();
    const struct {
        const char* line;
        int input;
    } replies[] = {
        {"EW1.0=12ab\r", 0xab},
        {"EW1.0=00C4\r", 0xc4},
        {"XW1.0=0011\r", 0xc4},           // not beginning with E
        {"EW1.0=00G1\r", 0xc4},           // no hexadecimal word
        {"garbage\r", 0xc4},
        {"E\r", 0xc4},
        {"EW1.0=005", 0xc4},              // no line end yet: nothing happens ...
        {"5\r", 0x55},                    // ... until the line is complete
        {"EW2x0=0077 trailing\r", 0x55},  // the word must end the match at the CR
        {"EW2x0=0077\r", 0x77},           // any port digit and any character before the 0
    };
    for (const auto& reply : replies) {
        box.bridge->send(reply.line);
        EXPECT_TRUE(waitFor([&] { return box.pendingForHost() == 0; }, 2000ms)) << reply.line;
        // The worker sleeps 10 ms after a line; give it that before looking.
        iotest::settle(30ms);
        EXPECT_EQ(worker.input(), reply.input) << reply.line;
    }
    EXPECT_TRUE(worker.isConnected());
}

TEST_F(WorkerTest, ALineLongerThanTheLimitIsCutAndNeverMatches) {
    connect();
    ASSERT_TRUE(commandsArrive(1));
    box.silence();
    box.bridge->send("E" + std::string(188, 'x') + "EW1.0=00FF\r");
    ASSERT_TRUE(waitFor([&] { return box.pendingForHost() == 0; }));
    iotest::settle(30ms);
    EXPECT_EQ(worker.input(), 0);
    // The buffer was cleared by the CR: the next reply counts.
    box.bridge->send("EW1.0=0042\r");
    EXPECT_TRUE(waitFor([&] { return worker.input() == 0x42; }));
}

TEST_F(WorkerTest, ABoxThatFallsSilentEndsTheWorkerAfterSixUnansweredCommands) {
    connect();
    ASSERT_TRUE(commandsArrive(2));
    box.silence();
    const auto silentSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return closedCount == 1; }, 5000ms));
    EXPECT_GE(std::chrono::steady_clock::now() - silentSince, 1000ms) << "five read time-outs at least";
    EXPECT_EQ(box.lines().size(), 6u);
    EXPECT_FALSE(worker.isConnected());
    EXPECT_FALSE(box.isOpen()) << "a lost box is closed";

    // The next connect starts a new thread.
    box.silence(false);
    ASSERT_TRUE(worker.connect(200));
    EXPECT_TRUE(worker.isConnected());
}

TEST_F(WorkerTest, BytesWithoutALineEndKeepTheWorkerAliveWithoutNewCommands) {
    connect();
    ASSERT_TRUE(commandsArrive(2));
    box.silence();
    // A byte every 50 ms for 1.5 s: no read times out, so nothing is sent and the worker stays.
    for (int i = 0; i < 30; ++i) {
        box.bridge->send("z");
        iotest::settle(50ms);
    }
    EXPECT_TRUE(worker.isConnected());
    EXPECT_EQ(closedCount, 0);
    EXPECT_LE(box.lines().size(), 2u);
}

TEST_F(WorkerTest, AnUnpluggedBoxEndsTheWorker) {
    connect();
    ASSERT_TRUE(commandsArrive(2));
    box.bridge->unplug();
    ASSERT_TRUE(waitFor([&] { return closedCount == 1; }));
    EXPECT_FALSE(worker.isConnected());
    EXPECT_FALSE(box.isOpen());
    // Still unplugged: connect fails and says so.
    EXPECT_FALSE(worker.connect(200));
}

TEST_F(WorkerTest, AResetPullsPinZeroLowForTenMillisecondsAndRestartsWithTheInputRequest) {
    connect();
    ASSERT_TRUE(commandsArrive(3));
    worker.requestReset();
    ASSERT_TRUE(waitFor([&] { return !box.firstLineAfterLatches(2).empty(); }));
    const auto latches = box.latches();
    ASSERT_EQ(latches.size(), 2u);
    EXPECT_EQ(latches[0].mask, 1);
    EXPECT_EQ(latches[0].latch, 0);
    EXPECT_EQ(latches[1].mask, 1);
    EXPECT_EQ(latches[1].latch, 1);
    EXPECT_GE(latches[1].at - latches[0].at, 10ms);
    EXPECT_EQ(box.firstLineAfterLatches(2), "DEW1.0");
    // A failing latch is swallowed: the worker goes on. (The worker's thread reads the script: under its lock.)
    {
        std::lock_guard<std::mutex> lock(box.bridge->mutex);
        box.bridge->failures["writeLatch"] = orvek::usbxpress::IoError;
    }
    worker.requestReset();
    box.forget();
    EXPECT_TRUE(commandsArrive(2));
    EXPECT_TRUE(worker.isConnected());
}

TEST_F(WorkerTest, AHandShakeIsTriedFiveTimes) {
    box.ignoreSetupRequests(4);
    connect();
    worker.close();

    FakeBox silent;
    silent.ignoreSetupRequests(5);
    IomateMini other;
    EXPECT_FALSE(other.connect(200));
    EXPECT_FALSE(other.isConnected());
    EXPECT_EQ(silent.lines().size(), 5u);
    EXPECT_FALSE(silent.isOpen());
    EXPECT_EQ(silent.calls().back(), "closeHandle 0");
}

TEST_F(WorkerTest, AConnectThatFailsInAConfigurationStepReportsFailureAndClosesTheBridge) {
    for (const char* step : {"setBaudRate", "getTimeouts", "setLineControl"}) {
        SCOPED_TRACE(step);
        FakeBox failing;
        failing.bridge->failures[step] = orvek::usbxpress::IoError;
        IomateMini other;
        EXPECT_FALSE(other.connect(200));
        EXPECT_FALSE(other.isConnected());
        EXPECT_FALSE(failing.isOpen());
        EXPECT_TRUE(failing.lines().empty()) << "no hand-shake";
    }
}

TEST_F(WorkerTest, ConnectingWhileTheWorkerRunsStopsItAndOpensTheBoxAgain) {
    connect();
    ASSERT_TRUE(commandsArrive(2));
    box.forget();
    connect();
    EXPECT_EQ(closedCount, 1) << "the first thread ended";
    const std::vector<std::string> calls = box.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "closeHandle 0");
    EXPECT_EQ(calls[1], "count");
    const Lines lines = box.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SETUP!"), lines.end());
    EXPECT_TRUE(commandsArrive(2));
}

TEST_F(WorkerTest, WithoutAnyBridgeConnectFailsQuickly) {
    box.bridge->bridges.clear();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker.connect(200));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1000ms);
    EXPECT_FALSE(worker.isConnected());
    EXPECT_EQ(closedCount, 0);
}

} // namespace
