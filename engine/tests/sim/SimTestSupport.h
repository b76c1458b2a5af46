#pragma once

#include <engine/model/Observer.h>
#include <engine/sim/ExecutionState.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumgen {
namespace test {

/// How long a test waits for something that should happen at once before it gives up.
constexpr std::chrono::seconds patience{10};

/// Runs `body` and fails the whole test program when it does not return within `patience`: a
/// deadlock ends the run at once with a message instead of hanging it.
inline void bounded(const char* what, const std::function<void()>& body) {
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    std::thread worker([&] {
        body();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        condition.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    if (!condition.wait_for(lock, patience, [&] { return done; })) {
        std::fprintf(stderr, "Timed out: %s\n", what);
        std::fflush(stderr);
        std::_Exit(1);
    }
    lock.unlock();
    worker.join();
}

/// Waits until `condition` holds; fails the test program when it does not within `patience`.
inline void eventually(const char* what, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "Timed out waiting for: %s\n", what);
            std::fflush(stderr);
            std::_Exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/// Records the notifications it receives, from any thread.
class Recorder : public observer::Observer {
public:
    struct Note {
        observer::DataRole role;
        observer::Observable* source;
        orvek::core::variant::Variant payload;
    };

    void on_notify(const observer::DataRole& role, observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override {
        std::lock_guard<std::mutex> lock(mutex_);
        notes_.push_back(Note{role, source, payload});
    }
    std::vector<Note> notes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return notes_;
    }
    /// The states that ExecutionStateChanged carried, in order.
    std::vector<sim::ExecutionState::State_t> states() const {
        std::vector<sim::ExecutionState::State_t> result;
        for (const Note& note : notes())
            if (note.role == observer::ExecutionStateChanged)
                result.push_back(note.payload.is<sim::ExecutionState::State_t>()
                                     ? *note.payload.get<sim::ExecutionState::State_t>()
                                     : static_cast<sim::ExecutionState::State_t>(-1));
        return result;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Note> notes_;
};

} // namespace test
} // namespace lumgen
