#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace util {

/// A counting semaphore of a fixed number of units. Shared holders take some units, an exclusive
/// holder takes all of them. Requests are granted in the order they were made, so a waiting
/// exclusive request is not starved by a stream of shared ones. A request for more units than the
/// semaphore has is a request for all of them; a request for 0 units takes nothing.
class Semaphore {
public:
    explicit Semaphore(unsigned units = 1);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    virtual ~Semaphore();

    unsigned units() const { return total_; }
    /// Blocks until the calling thread holds `units` more units.
    virtual void acquire(unsigned units);
    /// Gives back units that `holder` acquired.
    virtual void release(unsigned units, std::thread::id holder);
    void release(unsigned units) { release(units, std::this_thread::get_id()); }

protected:
    unsigned clamp(unsigned units) const { return units > total_ ? total_ : units; }
    /// Waits for the caller's turn and for `units` free units, then takes them. Caller holds `lock`.
    void takeInTurn(std::unique_lock<std::mutex>& lock, unsigned units);

    std::mutex mutex_;
    std::condition_variable changed_;
    const unsigned total_;
    unsigned free_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t serving_ = 0;
};

/// A semaphore that the holding thread may acquire again without blocking on itself: a thread that
/// holds units may ask for the same or fewer again at once, and for more (up to exclusive) while the
/// others give theirs back; its holdings are given back as its locks go, in any order.
///
/// A thread holds as many units as the largest of its current requests. Two threads that both hold
/// shared units and both ask for more would wait for each other; with the one-unit semaphores of
/// the programs a shared holder is already exclusive, so this cannot happen there.
class RecursiveSemaphore : public Semaphore {
public:
    explicit RecursiveSemaphore(unsigned units = 1);
    ~RecursiveSemaphore() override;

    void acquire(unsigned units) override;
    void release(unsigned units, std::thread::id holder) override;
    using Semaphore::release;

private:
    /// Per holding thread: its current requests (size -> how many) and the units it holds.
    struct Holding {
        std::map<unsigned, unsigned> requests;
        unsigned held = 0;
    };
    std::map<std::thread::id, Holding> holders_;
};

/// Holds units of a semaphore from construction to destruction (or until moved from).
class ScopedLock {
public:
    /// Takes the whole semaphore (exclusive).
    explicit ScopedLock(Semaphore& semaphore);
    /// Takes `units` units.
    ScopedLock(Semaphore& semaphore, unsigned units);
    ScopedLock(ScopedLock&& other) noexcept;
    ScopedLock& operator=(ScopedLock&& other) noexcept;
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    ~ScopedLock();

    /// The units held; 0 after a move.
    unsigned units() const { return semaphore_ ? units_ : 0; }

private:
    void unlock() noexcept;

    Semaphore* semaphore_;
    unsigned units_;
    std::thread::id holder_;
};

} // namespace util
