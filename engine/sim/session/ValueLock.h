#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace lumgen {
namespace sim {
namespace session {

/// A lock for the short stretches in which a run-time value is copied in or out (a few stores, no
/// call out of the holder): one byte, taken with one exchange and given back with a plain store, so
/// that the run's cycle, which takes it several times per unit step, pays little, and it lies in the
/// cache line of the value it guards. A thread that finds it taken spins a little, then yields,
/// then sleeps in short naps until it is free: the holder may have been preempted, and where the
/// waiter runs at a real-time priority a yield alone would never let a holder of lower priority
/// on the same core go on. Not recursive. Usable with std::lock_guard.
class ValueLock {
public:
    ValueLock() = default;
    ValueLock(const ValueLock&) = delete;
    ValueLock& operator=(const ValueLock&) = delete;

    void lock() noexcept {
        while (taken_.exchange(true, std::memory_order_acquire))
            waitWhileTaken();
    }
    void unlock() noexcept { taken_.store(false, std::memory_order_release); }

private:
    void waitWhileTaken() const noexcept {
        for (unsigned spins = 0; taken_.load(std::memory_order_relaxed); ++spins) {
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
    std::atomic<bool> taken_{false};
};

} // namespace session
} // namespace sim
} // namespace lumgen
