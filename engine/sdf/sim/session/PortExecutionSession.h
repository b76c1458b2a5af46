#pragma once

#include <engine/sim/session/ValueLock.h>

#include <orvek/core/variant/Id.h>
#include <orvek/core/variant/Variant.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumgen {
namespace sim {
namespace session {
class SessionArena;
} // namespace session
} // namespace sim

namespace sdf {

class Port;

namespace sim {
namespace session {

/// The ring buffer behind one output connector's edges while a data-flow program runs: the
/// producer pushes its new output values, the consumers copy the newest one. Every edge that
/// leaves the same output connector shares the port and so this ring.
///
/// A ring is never empty: it is filled with one value when it is made (and again when the
/// program's session is reset), and after every fill or push its read index designates the
/// newest value and all `capacity` slots hold a value. Only the newest value is ever read.
///
/// The delay counter holds back the consumers: while it is above zero each firing of a
/// consumer counts it down instead of taking the port's value. It is set once, when the ring is
/// made, and survives fills.
///
/// Threads: the run thread is the only one that changes the ring (fill, push); it does so under the
/// ring's lock (a light one, lumgen::sim::session::ValueLock), and other threads look only under it. The run thread itself reads the newest value
/// without the mutex (newest, newestId), as nobody else writes. The delay counter belongs to the run
/// thread.
class PortExecutionSession {
public:
    using Variant = orvek::core::variant::Variant;

    /// A ring of the port's buffer size (a size below 1 counts as 1) with every slot holding
    /// `initial` and the delay counter at `delay`.
    static std::shared_ptr<PortExecutionSession> create(const std::shared_ptr<Port>& port, std::int32_t delay,
                                                        const Variant& initial);
    /// The same, placed in the arena beside the sessions made before it.
    static std::shared_ptr<PortExecutionSession> create(const std::shared_ptr<Port>& port, std::int32_t delay,
                                                        const Variant& initial,
                                                        lumgen::sim::session::SessionArena& arena);
    ~PortExecutionSession();
    PortExecutionSession(const PortExecutionSession&) = delete;
    PortExecutionSession& operator=(const PortExecutionSession&) = delete;

    /// Writes the value into every slot; the last slot is the newest.
    void fill(const Variant& value);
    /// A copy of the newest value (no allocation: large values are shared).
    Variant current() const;
    /// The version stamp of the newest value.
    orvek::core::variant::Id currentId() const;
    /// The newest value and its stamp, without the mutex: for the run thread only, which is the one
    /// that writes. The reference is valid until the next fill or push.
    const Variant& newest() const { return slot(readIndex_); }
    orvek::core::variant::Id newestId() const { return newest().getId(); }
    /// Drops the oldest value and makes this one the newest.
    void push(const Variant& value);
    /// Pushes the value when `force` is set or when it differs from the newest value: a value with
    /// the newest value's stamp is the same value, otherwise Math::isNotEqual decides. Returns
    /// whether it pushed. For the run thread, as newest.
    bool pushIfChanged(const Variant& value, bool force);

    /// While the delay counter is above zero: counts it down and answers true (the consumer keeps
    /// its input). Otherwise false.
    bool consumeDelay();
    std::int32_t getDelayCounter() const { return delay_; }

    /// Adds the places a consumer's firing and a push touch, for a caller that fetches them into
    /// the cache ahead of use.
    void addHotAddresses(std::vector<const void*>& addresses) const {
        addresses.push_back(&single_);
    }

    const std::shared_ptr<Port>& getPort() const { return port_; }
    std::uint32_t getCapacity() const { return capacity_; }
    std::uint32_t getReadIndex() const;
    std::uint32_t getWriteIndex() const;
    std::uint32_t getCount() const;
    /// The value in a slot of the ring (slot below capacity); an empty Variant for other slots.
    Variant at(std::uint32_t slot) const;

private:
    PortExecutionSession(const std::shared_ptr<Port>& port, std::int32_t delay, const Variant& initial);

    /// The push proper, with the lock held.
    void pushLocked(const Variant& value);
    /// The slot after that one, round the ring.
    std::uint32_t following(std::uint32_t slot) const { return slot + 1 == capacity_ ? 0 : slot + 1; }
    /// A slot of the ring (below capacity).
    Variant& slot(std::uint32_t index) { return capacity_ == 1 ? single_ : more_[index]; }
    const Variant& slot(std::uint32_t index) const { return capacity_ == 1 ? single_ : more_[index]; }

    // What a consumer's firing reads (the newest value and the delay counter) and what a push
    // changes lie in one cache line.
    /// The ring's slot for a ring of one (as most are); a larger ring's slots are in more_.
    alignas(64) Variant single_;
    std::uint32_t readIndex_ = 0;
    std::int32_t delay_;
    std::uint32_t capacity_;
    std::uint32_t writeIndex_ = 0;
    std::uint32_t count_ = 0;
    mutable lumgen::sim::session::ValueLock lock_;
    std::vector<Variant> more_;
    std::shared_ptr<Port> port_;
};

} // namespace session
} // namespace sim
} // namespace sdf
} // namespace lumgen
