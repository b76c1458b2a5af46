#pragma once

// Threads for the tests of lock order: a test waits for them a bounded time only, and one caught in
// a deadlock is left behind, detached, with what it works on kept alive, so that the test fails
// instead of hanging.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace lumgen {
namespace test {

/// A signal raised once, awaited for a bounded time.
class Signal {
public:
    void raise() {
        std::call_once(raised_, [this] { promise_.set_value(); });
    }
    bool awaited(std::chrono::milliseconds within) const {
        return done_.wait_for(within) == std::future_status::ready;
    }

private:
    std::once_flag raised_;
    std::promise<void> promise_;
    std::shared_future<void> done_ = promise_.get_future().share();
};

/// Work on a thread of its own.
class Worker {
public:
    explicit Worker(std::function<void()> work)
        : done_(std::make_shared<Signal>()), thread_([done = done_, work = std::move(work)] {
              work();
              done->raise();
          }) {}
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    /// Joins a thread that has finished and leaves one that has not.
    ~Worker() {
        if (done_->awaited(std::chrono::milliseconds(0)))
            thread_.join();
        else
            thread_.detach();
    }

    bool finishedWithin(std::chrono::milliseconds within) const { return done_->awaited(within); }

private:
    std::shared_ptr<Signal> done_;
    std::thread thread_;
};

/// Keeps the objects alive until the process ends: threads left in a deadlock still refer to them.
inline void abandon(std::vector<std::shared_ptr<void>> objects) {
    static auto* kept = new std::vector<std::shared_ptr<void>>();
    for (auto& object : objects)
        kept->push_back(std::move(object));
}

} // namespace test
} // namespace lumgen
