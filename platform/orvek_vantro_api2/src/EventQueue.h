#pragma once

#include "Event.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace orvek::vantro::api2::detail {

/// The events of one connection waiting to be pumped: one queue per event type and component number, each bounded
/// by `capacityOf` (the oldest is dropped), taken out by groups in arrival order.
///
/// Threads: every operation takes the queue's own mutex; `push` runs on the connection's thread, `take` on the
/// pumping thread.
class EventQueue {
public:
    /// Queues an event and numbers it. Gives the payload of the event it dropped to make room (empty when none).
    std::vector<std::uint8_t> push(protocol::Type type, std::uint32_t index, std::vector<std::uint8_t> payload);
    /// Takes every waiting event of the groups in `groups`, in arrival order.
    std::vector<Event> take(unsigned groups);
    /// The number of waiting events.
    std::size_t size() const;
    /// The number of events dropped because their queue was full.
    std::uint64_t dropped() const;

private:
    using Key = std::pair<std::uint16_t, std::uint32_t>;
    struct Slot {
        Group group;
        std::size_t capacity;
        std::deque<Event> events;
    };

    mutable std::mutex mutex_;
    std::map<Key, Slot> slots_;
    std::uint64_t nextSequence_ = 1;
    std::uint64_t dropped_ = 0;
    std::size_t size_ = 0;
};

} // namespace orvek::vantro::api2::detail
