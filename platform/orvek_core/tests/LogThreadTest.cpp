/*
 * Tests the Log singleton through a receiver that collects each delivered line with its level, and
 * the Thread base through a counting body. The Log tests check level filtering, splitting on
 * newlines and that lines written by two threads stay whole. The Thread tests check start, stop,
 * restart, a body that ends by itself and destruction while running.
 */
#include <orvek/core/Log.h>
#include <orvek/core/Thread.h>
#include <orvek/core/Time.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using orvek::core::Log;
using orvek::core::Thread;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::init();
        // Lines at Note, Warning and Error arrive and Verbose does not. The receiver may be called
        // from writing threads, hence the mutex, and TearDown deregisters it so later tests do not
        // write into a destroyed fixture.
        m_handle = Log::singleton().registerReceiver(
            [this](Log::Level level, const std::string& line) {
                std::lock_guard lock(m_mutex);
                m_lines.emplace_back(level, line);
            },
            Log::Note);
    }
    void TearDown() override { Log::singleton().deregisterReceiver(m_handle); }

    std::vector<std::pair<Log::Level, std::string>> lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    int m_handle = 0;
    std::mutex m_mutex;
    std::vector<std::pair<Log::Level, std::string>> m_lines;
};

} // namespace

TEST_F(LogTest, StreamedLinesAndLevels)
{
    Log& log = Log::singleton();
    log << Log::Warning << "value " << 3 << " of " << 2.5 << ' ' << true << '\n';
    log << Log::Verbose << "too detailed" << '\n';
    // An embedded newline ends one line and starts another at the same level. Text left without a
    // newline is delivered as its own line when a new level is streamed.
    log << Log::Error << "first\nsecond" << '\n';
    log << Log::Note << "unfinished";
    log << Log::Error << "next" << '\n';
    const auto got = lines();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], std::make_pair(Log::Warning, std::string("value 3 of 2.5 true")));
    EXPECT_EQ(got[1], std::make_pair(Log::Error, std::string("first")));
    EXPECT_EQ(got[2], std::make_pair(Log::Error, std::string("second")));
    EXPECT_EQ(got[3], std::make_pair(Log::Note, std::string("unfinished")));
    EXPECT_EQ(got[4], std::make_pair(Log::Error, std::string("next")));
}

TEST_F(LogTest, LinesOfTwoThreadsDoNotInterleave)
{
    constexpr int count = 500;
    auto writer = [](const char* name) {
        for (int i = 0; i < count; ++i) {
            Log::singleton() << Log::Note << name << " line " << i << " part" << " end" << '\n';
        }
    };
    std::thread a(writer, "alpha");
    std::thread b(writer, "beta");
    a.join();
    b.join();
    int alpha = 0;
    int beta = 0;
    for (const auto& [level, line] : lines()) {
        // Each thread's lines must arrive whole and in their own order; only the two sequences may
        // interleave.
        if (line == "alpha line " + std::to_string(alpha) + " part end") {
            ++alpha;
        } else if (line == "beta line " + std::to_string(beta) + " part end") {
            ++beta;
        } else {
            ADD_FAILURE() << "mixed line: " << line;
        }
    }
    EXPECT_EQ(alpha, count);
    EXPECT_EQ(beta, count);
}

namespace {

class Counter : public Thread {
public:
    // Stops in the derived destructor, while loops still exists for the running body.
    ~Counter() override { stop(); }
    void run() override
    {
        while (!isStopping()) {
            ++loops;
            orvek::core::msleep(1);
        }
    }
    std::atomic<int> loops{0};
};

} // namespace

TEST(Thread, StartStopAndRestart)
{
    Counter counter;
    EXPECT_FALSE(counter.isRunning());
    counter.start();
    counter.start(); // running already: nothing
    while (counter.loops < 3) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(counter.isRunning());
    counter.stop();
    EXPECT_FALSE(counter.isRunning());
    const int stopped = counter.loops;
    orvek::core::msleep(5);
    // stop() returns only after the body has returned, so the count no longer moves.
    EXPECT_EQ(counter.loops, stopped) << "the body has returned";

    counter.start();
    while (counter.loops < stopped + 3) {
        std::this_thread::yield();
    }
    counter.stop();
    counter.stop(); // not running: nothing
}

TEST(Thread, BodyThatEndsByItselfAndDestructionWhileRunning)
{
    struct Once : Thread {
        void run() override { done = true; }
        std::atomic<bool> done{false};
    };
    Once once;
    once.start();
    once.stop();
    EXPECT_TRUE(once.done);
    {
        Counter running;
        running.start();
    } // the destructor stops the body
}
