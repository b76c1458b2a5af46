#pragma once

// A connection that records its link events, and bounded waits that pump it: shared by the tests of the robot API
// and of the simulated robot.

#include <orvek/vantro/api2/Com.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace api2test {

/// Records every link event in order ("error: <text>", "connected", "closed", "log: <text>") with the thread that
/// ran it.
class ComRecorder : public orvek::vantro::api2::Com {
public:
    explicit ComRecorder(bool keepAlive = true) : Com("test_client", keepAlive, false) {}

    void comErrorEvent(const char* text) override { add(std::string("error: ") + text); }
    void comConnectedEvent() override { add("connected"); }
    void comClosedEvent() override { add("closed"); }
    void comLogEvent(const char* text, int) override { logs.push_back(text); }

    /// The link events without the log lines.
    std::vector<std::string> events;
    std::vector<std::string> logs;
    std::vector<std::thread::id> threads;

    bool has(const std::string& prefix) const
    {
        for (const auto& event : events) {
            if (event.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }

private:
    void add(std::string event)
    {
        events.push_back(std::move(event));
        threads.push_back(std::this_thread::get_id());
    }
};

/// Pumps `com` every millisecond until `done` holds or `within` passes; gives `done`'s last answer.
inline bool pumpUntil(orvek::vantro::api2::Com& com, const std::function<bool()>& done,
                      std::chrono::milliseconds within = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        com.processEvents();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/// Waits until `done` holds or `within` passes, without pumping.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds within = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace api2test
