#pragma once

#include <engine/model/Observer.h>
#include <engine/sim/session/ValueLock.h>

#include <orvek/core/variant/Variant.h>
#include <plugin/gui/PropertyBuffer.h>
#include <plugin/gui/VariableHistoryBuffer.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lumgen {
namespace model {
class Variable;
} // namespace model

namespace sim {
namespace session {

class VariableSession;

/// The run-time value of a variable session in parts, with the light lock that guards them: what a
/// read or a write of the run's cycle touches, in 32 bytes kept apart from the rest of the session,
/// so that the cells of the variables a unit's step reads and writes lie side by side (a unit's
/// session keeps its variables' cells in one array, in its own cache lines; a session made alone
/// has a cell of its own).
///
/// The parts are the value's kind, its stamp and, for a value held inline (numbers, booleans), its
/// contents, each an atomic stored under the lock; a value held on the heap (text, lists, images) is
/// kept whole by the owning session, and so is a history deeper than one value. Threads: see
/// VariableSession; `deep` and `historyBehind` are read and written under the lock only.
struct alignas(32) ValueCell {
    mutable ValueLock lock;
    std::atomic<orvek::core::variant::detail::Kind> kind{orvek::core::variant::detail::Kind::Empty};
    /// Whether the owner's history is deeper than one value (each write goes into it then).
    bool deep = false;
    /// Whether a history of one value still holds an older value than the run-time value.
    bool historyBehind = false;
    std::atomic<std::uint64_t> id{0};
    /// The Scalar's bytes of a value held inline; 0 otherwise.
    std::atomic<std::uint64_t> contents{0};
    /// The session whose value this is.
    VariableSession* owner = nullptr;
};
static_assert(sizeof(ValueCell) == 32, "two cells share a cache line");

/// The payload of VariableHistory (51) that a poll notifies on the model variable: the values
/// written since the previous delivery (oldest first) and the properties set since then.
using HistoryPayload =
    std::pair<std::shared_ptr<plugin::gui::VariableHistoryBuffer>, std::shared_ptr<plugin::gui::PropertyBuffer>>;

/// The run-time value of one model variable during a run, with the history of the values written
/// to it since the last poll and the properties set since then.
///
/// The run-time value is the newest entry of the current history; the model variable keeps its
/// edit-time value (only property changes reach it, at once). The history holds as many values as
/// the largest depth requested (registerBufferSize), at least one.
///
/// Threads: the run thread reads and writes; the GUI's timer, the owner and the interpreter's
/// output thread read, write and poll; plug-ins may register depths on the run thread. The run-time
/// value and the history are kept under the value lock of the session's cell (a light lock in the
/// cell's cache line, held only while values are copied in or out, never across a call); the
/// properties, the depth requests and the exchange of a poll under the session's recursive mutex,
/// which such an operation takes first, and which nothing holds while it notifies observers: the
/// notification of a poll follows it, and a property is set on the model variable before it. The
/// run-time value lies in the cell (ValueCell), in parts, each an atomic stored under the value lock,
/// and a value held on the heap is kept whole in the session as well, under the same lock. So the
/// run's cycle compares stamps without a lock, and a read of an inline value takes no lock either: it
/// copies the parts and keeps them when the value lock was not taken meanwhile (see ValueLock), and
/// only otherwise, or for a value held on the heap, reads under the lock. The operations on a cell
/// (read, newestId and write taking a ValueCell) are those of the session that owns it; a unit's
/// session uses them to reach its variables without touching the rest of their sessions.
/// read and write allocate nothing for scalar values once the history has grown to its depth; a
/// read does not go through the history, and a history of one value (no deeper one requested)
/// takes the run-time value only when it is polled or resized.
class VariableSession : public lumgen::observer::Observable {
public:
    /// A session over the variable (not owned: it outlives the run) whose run-time value is the
    /// variable's current value, in a cell of its own.
    static std::shared_ptr<VariableSession> create(model::Variable& variable);
    /// The same, with its run-time value in `cell` (a cell of nobody's yet), which the session keeps
    /// alive by holding `cell`: a unit's session keeps the cells of its variables side by side, and the
    /// variable sessions' other parts, which a step does not touch, keep out of their way.
    static std::shared_ptr<VariableSession> create(model::Variable& variable, std::shared_ptr<ValueCell> cell);
    ~VariableSession() override;
    VariableSession(const VariableSession&) = delete;
    VariableSession& operator=(const VariableSession&) = delete;

    /// A copy of the run-time value.
    orvek::core::variant::Variant read() const { return read(*cell_); }
    /// The stamp of the run-time value, without the mutex: a write on another thread shows once it
    /// is done.
    orvek::core::variant::Id newestId() const { return newestId(*cell_); }
    /// Records the value as the new run-time value; the model variable is not written.
    void write(const orvek::core::variant::Variant& value) { write(*cell_, value); }
    /// Records the model variable's current value as the run-time value.
    void reset();

    /// read, newestId and write of the session that owns the cell.
    static orvek::core::variant::Variant read(const ValueCell& cell) {
        const std::uint32_t begin = cell.lock.readBegin();
        const auto kind = cell.kind.load(std::memory_order_acquire);
        if (kind != orvek::core::variant::detail::Kind::Heap) {
            const std::uint64_t contents = cell.contents.load(std::memory_order_acquire);
            const std::uint64_t id = cell.id.load(std::memory_order_acquire);
            if (cell.lock.unchangedSince(begin))
                return inlineValue(kind, contents, id);
        }
        return cell.owner->readLocked();
    }
    static orvek::core::variant::Id newestId(const ValueCell& cell) {
        return orvek::core::variant::Id(cell.id.load(std::memory_order_acquire));
    }
    static void write(ValueCell& cell, const orvek::core::variant::Variant& value) {
        std::lock_guard<ValueLock> lock(cell.lock);
        record(cell, value);
    }

    /// The model variable's property of that name.
    orvek::core::variant::Variant getProperty(const std::string& name) const;
    /// Sets the model variable's property; when the variable takes it, the change is also kept for
    /// the next poll. Returns the variable's answer.
    bool setProperty(const std::string& name, const orvek::core::variant::Variant& value);

    /// Counts one request for a history of that depth; the history keeps the largest requested
    /// depth.
    void registerBufferSize(unsigned int depth);
    /// Withdraws one request for that depth (a depth without requests is ignored); the history
    /// shrinks to the largest depth still requested, or 1.
    void deregisterBufferSize(unsigned int depth);

    /// Hands the values written since the last poll and the properties set since then to the model
    /// variable's observers (VariableHistory, 51, source the variable, payload a HistoryPayload),
    /// on the calling thread; nothing when there is no news. A new history starts that holds the
    /// run-time value, which a later poll does not deliver again.
    void pollHistory();

    model::Variable& getVariable() const { return variable_; }
    /// The cell of the run-time value.
    ValueCell& cell() const { return *cell_; }

    /// Adds the places a read or write of the run-time value touches, for a caller that fetches
    /// them into the cache ahead of use.
    void addHotAddresses(std::vector<const void*>& addresses) const { addresses.push_back(cell_); }

private:
    VariableSession(model::Variable& variable, std::shared_ptr<ValueCell> cell);

    /// The history's size for the current requests. Called with the mutex held.
    std::size_t requestedDepth() const;
    static_assert(sizeof(orvek::core::variant::detail::Scalar) == sizeof(std::uint64_t),
                  "an inline value's contents fit the atomic word they are kept in");
    /// The value of inline parts.
    static orvek::core::variant::Variant inlineValue(orvek::core::variant::detail::Kind kind, std::uint64_t contents,
                                                     std::uint64_t id) {
        orvek::core::variant::detail::Scalar scalar;
        std::memcpy(&scalar, &contents, sizeof scalar);
        return orvek::core::variant::Variant::fromInlineParts(kind, scalar, orvek::core::variant::Id(id));
    }
    /// The run-time value, read under the value lock.
    orvek::core::variant::Variant readLocked() const;
    /// The run-time value. Called with the value lock held.
    orvek::core::variant::Variant newest() const {
        const auto kind = cell_->kind.load(std::memory_order_relaxed);
        return kind == orvek::core::variant::detail::Kind::Heap
                   ? newestHeld_
                   : inlineValue(kind, cell_->contents.load(std::memory_order_relaxed),
                                 cell_->id.load(std::memory_order_relaxed));
    }
    /// Records the value as the run-time value of the cell's session. Called with the value lock held.
    static void record(ValueCell& cell, const orvek::core::variant::Variant& value) {
        const auto kind = value.kind();
        if (kind == orvek::core::variant::detail::Kind::Heap ||
            cell.kind.load(std::memory_order_relaxed) == orvek::core::variant::detail::Kind::Heap)
            cell.owner->holdNewest(value);
        std::uint64_t contents = 0;
        if (kind != orvek::core::variant::detail::Kind::Heap)
            std::memcpy(&contents, &value.scalar(), sizeof contents);
        cell.kind.store(kind, std::memory_order_release);
        cell.contents.store(contents, std::memory_order_release);
        cell.id.store(value.getId().value(), std::memory_order_release);
        // A history of one value holds the run-time value alone: it takes it when it is looked at
        // (catchUp), so a write touches only the cell.
        if (cell.deep)
            cell.owner->insertIntoHistory(value);
        else
            cell.historyBehind = true;
    }
    /// Keeps a value held on the heap whole, or lets the held one go (the value is inline). Called
    /// with the value lock held.
    void holdNewest(const orvek::core::variant::Variant& value);
    void insertIntoHistory(const orvek::core::variant::Variant& value);
    /// Brings a history of one value up to the run-time value. Called with the value lock held.
    void catchUp();
    /// Gives the history the size of the current requests. Called with the mutex held.
    void resizeHistory();

    model::Variable& variable_;
    std::shared_ptr<plugin::gui::VariableHistoryBuffer> polledHistory_;
    std::shared_ptr<plugin::gui::PropertyBuffer> properties_;
    bool propertiesChanged_;
    orvek::core::variant::Variant lastHandedOut_;
    mutable std::recursive_mutex mutex_;
    /// The cell of the run-time value, held here.
    std::shared_ptr<ValueCell> cellKeeper_;
    ValueCell* cell_;
    /// The history's size (requestedDepth); under the mutex and the value lock.
    std::uint32_t depth_ = 1;
    /// The run-time value when it is held on the heap; empty otherwise. Under the value lock.
    orvek::core::variant::Variant newestHeld_;
    std::shared_ptr<plugin::gui::VariableHistoryBuffer> history_;
    /// Number of requests per depth, largest depth first.
    std::map<unsigned int, unsigned int, std::greater<unsigned int>> depthRequests_;
};

} // namespace session
} // namespace sim
} // namespace lumgen
