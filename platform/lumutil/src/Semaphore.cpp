#include <lumutil/Semaphore.h>

namespace util {

Semaphore::Semaphore(unsigned units) : total_(units == 0 ? 1 : units), free_(total_) {}

Semaphore::~Semaphore() = default;

void Semaphore::takeInTurn(std::unique_lock<std::mutex>& lock, unsigned units) {
    const std::uint64_t ticket = nextTicket_++;
    changed_.wait(lock, [&] { return ticket == serving_ && free_ >= units; });
    ++serving_;
    free_ -= units;
    // The next request in line may be waiting for its turn only.
    changed_.notify_all();
}

void Semaphore::acquire(unsigned units) {
    units = clamp(units);
    if (units == 0)
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    takeInTurn(lock, units);
}

void Semaphore::release(unsigned units, std::thread::id) {
    units = clamp(units);
    if (units == 0)
        return;
    // Waiters are woken under the mutex: one of them may take the units and destroy the semaphore
    // as soon as the mutex is free, so nothing of it is touched after that.
    std::lock_guard<std::mutex> lock(mutex_);
    free_ = free_ + units > total_ ? total_ : free_ + units;
    changed_.notify_all();
}

RecursiveSemaphore::RecursiveSemaphore(unsigned units) : Semaphore(units) {}

RecursiveSemaphore::~RecursiveSemaphore() = default;

void RecursiveSemaphore::acquire(unsigned units) {
    units = clamp(units);
    if (units == 0)
        return;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex_);
    auto holding = holders_.find(self);
    if (holding == holders_.end()) {
        takeInTurn(lock, units);
        Holding& fresh = holders_[self];
        fresh.requests[units] = 1;
        fresh.held = units;
        return;
    }
    // A holder does not queue behind others: they may be waiting for the units it holds.
    const unsigned held = holding->second.held;
    if (units > held) {
        const unsigned more = units - held;
        changed_.wait(lock, [&] { return free_ >= more; });
        free_ -= more;
    }
    Holding& mine = holders_[self];
    ++mine.requests[units];
    if (units > mine.held)
        mine.held = units;
}

void RecursiveSemaphore::release(unsigned units, std::thread::id holder) {
    units = clamp(units);
    if (units == 0)
        return;
    // Waiters are woken under the mutex, as in Semaphore::release.
    std::lock_guard<std::mutex> lock(mutex_);
    auto holding = holders_.find(holder);
    if (holding == holders_.end())
        return;
    auto& requests = holding->second.requests;
    auto request = requests.find(units);
    if (request == requests.end())
        return;
    if (--request->second == 0)
        requests.erase(request);
    const unsigned stillHeld = requests.empty() ? 0 : requests.rbegin()->first;
    free_ += holding->second.held - stillHeld;
    holding->second.held = stillHeld;
    if (requests.empty())
        holders_.erase(holding);
    changed_.notify_all();
}

ScopedLock::ScopedLock(Semaphore& semaphore) : ScopedLock(semaphore, semaphore.units()) {}

ScopedLock::ScopedLock(Semaphore& semaphore, unsigned units)
    : semaphore_(&semaphore), units_(units), holder_(std::this_thread::get_id()) {
    semaphore.acquire(units);
}

ScopedLock::ScopedLock(ScopedLock&& other) noexcept
    : semaphore_(other.semaphore_), units_(other.units_), holder_(other.holder_) {
    other.semaphore_ = nullptr;
}

ScopedLock& ScopedLock::operator=(ScopedLock&& other) noexcept {
    if (this != &other) {
        unlock();
        semaphore_ = other.semaphore_;
        units_ = other.units_;
        holder_ = other.holder_;
        other.semaphore_ = nullptr;
    }
    return *this;
}

ScopedLock::~ScopedLock() { unlock(); }

void ScopedLock::unlock() noexcept {
    if (semaphore_)
        semaphore_->release(units_, holder_);
    semaphore_ = nullptr;
}

} // namespace util
