/*
 * Keeps the fleet link's connection clock and robot-id sets under `mutex_`, so the owner thread's
 * connection slots and the execution thread's passes never race on them.
 */
#include "Peripherals.h"

namespace vantro {

void MyFactory4::startConnectionClock() {
    std::lock_guard<std::mutex> lock(mutex_);
    connectedSince_ = std::chrono::steady_clock::now();
}

// The clock and the id sets are cleared under one lock, so no reader sees a stopped clock together
// with stale ids.
void MyFactory4::resetConnection() {
    std::lock_guard<std::mutex> lock(mutex_);
    connectedSince_.reset();
    idle_.clear();
    busy_.clear();
    error_.clear();
}

std::optional<std::chrono::steady_clock::duration> MyFactory4::connectedFor() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connectedSince_)
        return std::nullopt;
    return std::chrono::steady_clock::now() - *connectedSince_;
}

} // namespace vantro
