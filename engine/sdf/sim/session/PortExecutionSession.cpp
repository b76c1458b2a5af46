#include <engine/sdf/sim/session/PortExecutionSession.h>

#include <engine/sdf/Port.h>
#include <engine/sim/session/SessionArena.h>

#include <orvek/core/variant/Math.h>

#include <algorithm>

namespace lumgen {
namespace sdf {
namespace sim {
namespace session {

using lumgen::sim::session::ValueLock;
using orvek::core::variant::Variant;

namespace {

std::uint32_t capacityOf(const std::shared_ptr<Port>& port) {
    // A ring of no slots would have no newest value.
    return port ? static_cast<std::uint32_t>(std::max<std::int32_t>(port->getBufferSize(), 1)) : 1u;
}

} // namespace

std::shared_ptr<PortExecutionSession> PortExecutionSession::create(const std::shared_ptr<Port>& port,
                                                                   std::int32_t delay, const Variant& initial) {
    return std::shared_ptr<PortExecutionSession>(new PortExecutionSession(port, delay, initial));
}

std::shared_ptr<PortExecutionSession> PortExecutionSession::create(const std::shared_ptr<Port>& port,
                                                                   std::int32_t delay, const Variant& initial,
                                                                   lumgen::sim::session::SessionArena& arena) {
    return arena.makeWith<PortExecutionSession>(
        [&](void* piece) { return new (piece) PortExecutionSession(port, delay, initial); });
}

PortExecutionSession::PortExecutionSession(const std::shared_ptr<Port>& port, std::int32_t delay,
                                           const Variant& initial)
    : delay_(delay), capacity_(capacityOf(port)), port_(port) {
    if (capacity_ > 1)
        more_.resize(capacity_);
    fill(initial);
}

PortExecutionSession::~PortExecutionSession() = default;

void PortExecutionSession::fill(const Variant& value) {
    std::lock_guard<ValueLock> lock(lock_);
    readIndex_ = capacity_ - 1;
    writeIndex_ = 0;
    count_ = 0;
    for (std::uint32_t i = 0; i < capacity_; ++i) {
        slot(writeIndex_) = value;
        ++count_;
        writeIndex_ = (writeIndex_ + 1) % capacity_;
    }
}

Variant PortExecutionSession::current() const {
    std::lock_guard<ValueLock> lock(lock_);
    return slot(readIndex_);
}

orvek::core::variant::Id PortExecutionSession::currentId() const {
    std::lock_guard<ValueLock> lock(lock_);
    return slot(readIndex_).getId();
}

// Both halves of a push happen under one hold of the lock: between them the read index would
// designate the oldest value, which no reader may see as the newest.
void PortExecutionSession::pushLocked(const Variant& value) {
    readIndex_ = following(readIndex_);
    --count_;
    slot(writeIndex_) = value;
    ++count_;
    writeIndex_ = following(writeIndex_);
}

void PortExecutionSession::push(const Variant& value) {
    std::lock_guard<ValueLock> lock(lock_);
    pushLocked(value);
}

bool PortExecutionSession::pushIfChanged(const Variant& value, bool force) {
    // The ring changes on the calling thread only (see the class): its newest value is read
    // without the lock, which only the push takes.
    if (!force) {
        const Variant& current = newest();
        // The same stamp is the same value: no need to compare contents (images, lists).
        if (current.getId() == value.getId() || !orvek::core::variant::Math::singleton().isNotEqual(current, value))
            return false;
    }
    std::lock_guard<ValueLock> lock(lock_);
    pushLocked(value);
    return true;
}

bool PortExecutionSession::consumeDelay() {
    if (delay_ <= 0)
        return false;
    --delay_;
    return true;
}

std::uint32_t PortExecutionSession::getReadIndex() const {
    std::lock_guard<ValueLock> lock(lock_);
    return readIndex_;
}

std::uint32_t PortExecutionSession::getWriteIndex() const {
    std::lock_guard<ValueLock> lock(lock_);
    return writeIndex_;
}

std::uint32_t PortExecutionSession::getCount() const {
    std::lock_guard<ValueLock> lock(lock_);
    return count_;
}

Variant PortExecutionSession::at(std::uint32_t index) const {
    std::lock_guard<ValueLock> lock(lock_);
    return index < capacity_ ? slot(index) : Variant();
}

} // namespace session
} // namespace sim
} // namespace sdf
} // namespace lumgen
