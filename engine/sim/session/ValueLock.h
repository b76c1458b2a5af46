#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace lumgen {
namespace sim {
namespace session {

/// A lock for the short stretches in which a run-time value is copied in or out (a few stores, no
/// call out of the holder): one word, taken with one compare-and-swap and given back with a plain
/// store, so that the run's cycle, which takes it several times per unit step, pays little, and it
/// lies in the cache line of the value it guards. A thread that finds it taken spins a little, then
/// yields, then sleeps in short naps until it is free: the holder may have been preempted, and where
/// the waiter runs at a real-time priority a yield alone would never let a holder of lower priority
/// on the same core go on. Not recursive. Usable with std::lock_guard.
///
/// The word counts the holds: odd while the lock is held, one more on every take and every give
/// back. A reader that takes no lock copies what the lock guards between readBegin and
/// unchangedSince, and keeps the copy only when nobody held the lock meanwhile. Such a copy is made
/// of atomics that the holder stores with release and the reader loads with acquire, so that no
/// load of the copy is made after the second look at the word.
class ValueLock {
public:
    ValueLock() = default;
    ValueLock(const ValueLock&) = delete;
    ValueLock& operator=(const ValueLock&) = delete;

    void lock() noexcept {
        for (;;) {
            std::uint32_t holds = holds_.load(std::memory_order_relaxed);
            if (!isHeld(holds) && holds_.compare_exchange_weak(holds, holds + 1, std::memory_order_acquire,
                                                               std::memory_order_relaxed))
                return;
            waitWhileTaken();
        }
    }
    void unlock() noexcept {
        // Only the holder changes the word while it is held.
        holds_.store(holds_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    /// The count of holds before a copy without the lock (odd while someone holds it).
    std::uint32_t readBegin() const noexcept { return holds_.load(std::memory_order_acquire); }
    /// Whether a copy made since readBegin answered `begin` is whole: nobody held the lock at the
    /// start nor took it since.
    bool unchangedSince(std::uint32_t begin) const noexcept {
        return !isHeld(begin) && holds_.load(std::memory_order_relaxed) == begin;
    }

private:
    static bool isHeld(std::uint32_t holds) noexcept { return (holds & 1u) != 0; }

    void waitWhileTaken() const noexcept {
        for (unsigned spins = 0; isHeld(holds_.load(std::memory_order_relaxed)); ++spins) {
            if (spins < spinsBeforeYield)
                pause();
            else if (spins < spinsBeforeNap)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }

    static void pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    static constexpr unsigned spinsBeforeYield = 100;
    static constexpr unsigned spinsBeforeNap = 200;
    std::atomic<std::uint32_t> holds_{0};
};

} // namespace session
} // namespace sim
} // namespace lumgen
