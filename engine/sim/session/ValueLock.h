#pragma once

#include <atomic>
#include <thread>

namespace lumgen {
namespace sim {
namespace session {

/// A lock for the short stretches in which a run-time value is copied in or out (a few stores, no
/// call out of the holder): one byte, taken with one exchange and given back with a plain store, so
/// that the run's cycle, which takes it several times per unit step, pays little, and it lies in the
/// cache line of the value it guards. A thread that finds it taken spins a little, then yields
/// until it is free (the holder may have been preempted). Not recursive. Usable with
/// std::lock_guard.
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
            else
                std::this_thread::yield();
        }
    }

    static void pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    static constexpr unsigned spinsBeforeYield = 100;
    std::atomic<bool> taken_{false};
};

} // namespace session
} // namespace sim
} // namespace lumgen
