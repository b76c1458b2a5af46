/*
 * Tests lumutil::Log, a singleton to which text is streamed with an optional level and which hands
 * each finished line to every receiver whose lowest level it reaches. Capture registers a lambda
 * that stores level and text under a mutex and deregisters it in its destructor, so each test's
 * receivers go away at the end of its scope. The tests cover level filtering, splitting at
 * newlines, the level used when none is given, and that lines written from several threads stay
 * whole. They also check that deregisterReceiver and done() stop delivery.
 */
#include <lumutil/Log.h>
#include <lumutil/XmlString.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using lumutil::Log;

namespace {

/// Collects the entries of one receiver and removes it again.
class Capture {
public:
    // The lambda keeps this, so the destructor must deregister it before the members go away. The
    // mutex is there because the lambda may run on any thread that logs.
    explicit Capture(int lowest) {
        id_ = Log::singleton().registerReceiver(
            [this](Log::LogMessageVerbosity level, const std::string& text) {
                std::lock_guard<std::mutex> lock(mutex_);
                entries_.emplace_back(level, text);
            },
            lowest);
    }
    ~Capture() { Log::singleton().deregisterReceiver(id_); }

    // Returns a copy taken under the lock, so the caller can compare it while other threads may
    // still be logging.
    std::vector<std::pair<Log::LogMessageVerbosity, std::string>> entries() {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }

private:
    Log::ReceiverId id_;
    std::mutex mutex_;
    std::vector<std::pair<Log::LogMessageVerbosity, std::string>> entries_;
};

using Entries = std::vector<std::pair<Log::LogMessageVerbosity, std::string>>;

} // namespace

TEST(Log, StreamsEntriesToReceiversFromTheirLowestLevel) {
    Capture warnings(Log::Warning);
    // AllLevels and Debug both receive every entry below, Verbose included, as the checks at the
    // end show.
    Capture everything(Log::AllLevels);
    Capture debug(Log::Debug);
    Log& log = Log::singleton();

    // The pieces of different types make one entry that ends at the newline.
    log << Log::Warning << "Could not load " << util::XmlString("x.xml") << ": " << 42 << '\n';
    // std::endl ends an entry just as a newline does.
    log << Log::Verbose << "Loading " << 1.5 << std::endl;
    // With no level given the entry is a Note, not the Verbose of the line before.
    log << "no level given\n";
    // One write with two newlines gives two entries, each with the Error level.
    log << Log::Error << "two\nlines\n";
    log << Log::Note << "after a multi-line entry\n";

    const Entries expectedWarnings{
        {Log::Warning, "Could not load x.xml: 42"}, {Log::Error, "two"}, {Log::Error, "lines"}};
    // The Warning receiver misses the Verbose and Note entries, so both rank below Warning, while
    // Error ranks at or above it.
    EXPECT_EQ(warnings.entries(), expectedWarnings);
    const Entries all{{Log::Warning, "Could not load x.xml: 42"},
                      {Log::Verbose, "Loading 1.5"},
                      {Log::Note, "no level given"},
                      {Log::Error, "two"},
                      {Log::Error, "lines"},
                      {Log::Note, "after a multi-line entry"}};
    EXPECT_EQ(everything.entries(), all);
    EXPECT_EQ(debug.entries(), all);
}

TEST(Log, ThreadsNeverMixInsideAnEntry) {
    Capture capture(Log::Debug);
    constexpr int lines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < lines; ++i)
                Log::singleton() << Log::Note << "thread " << t << " line " << i << " end" << '\n';
        });
    }
    for (auto& thread : threads)
        thread.join();

    const Entries entries = capture.entries();
    ASSERT_EQ(entries.size(), 4u * lines);
    std::vector<int> next(4, 0);
    for (const auto& entry : entries) {
        int t = -1, i = -1;
        char end[4] = {};
        // Each entry must parse whole, so text from two threads merged into one entry would fail
        // here.
        ASSERT_EQ(std::sscanf(entry.second.c_str(), "thread %d line %d %3s", &t, &i, end), 3) << entry.second;
        ASSERT_TRUE(t >= 0 && t < 4);
        // next holds, for each thread, the line number expected next.
        EXPECT_EQ(i, next[t]++); // each thread's lines arrive whole and in order
        EXPECT_STREQ(end, "end");
    }
}

TEST(Log, DeregisteredReceiversAndDoneStopDelivery) {
    std::vector<std::string> seen;
    const auto id =
        Log::singleton().registerReceiver([&](Log::Level, const std::string& text) { seen.push_back(text); }, 0);
    Log::singleton() << Log::Error << "one\n";
    Log::singleton().deregisterReceiver(id);
    Log::singleton() << Log::Error << "two\n";
    Log::singleton().registerReceiver([&](Log::Level, const std::string& text) { seen.push_back(text); }, 0);
    // The receiver registered just before is never called: done() drops it, and init() does not
    // bring it back, so "three" reaches no one.
    Log::singleton().done();
    Log::singleton().init();
    Log::singleton() << Log::Error << "three\n";
    EXPECT_EQ(seen, std::vector<std::string>{"one"});
}
