#pragma once

#include <engine/sim/session/VariableAccess.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace lumgen {
namespace sim {
namespace session {

class VariableSession;
struct ValueCell;

/// The sessions of a SessionIndex found by the name as a plug-in passes it, each name searched once: the first
/// call with a name (a C string at some address) searches the index and remembers the session under the name's
/// address and characters; later calls with the same address and the same characters find it among the names
/// remembered so far, comparing an address and a few characters (only the address for a name that lies in a
/// read-only segment of a loaded object, a literal: its characters cannot change while the object stays loaded,
/// and the objects that name variables, the plug-ins and the engine, stay loaded while a run's sessions live). A
/// plug-in passes the same literal, or a string it keeps, in every cycle, so its run resolves each of its names
/// once. A caller that passes one buffer for several names has each of them remembered under that address.
/// Searched every time are a name that the index lacks, one of textSize characters or more, and names beyond the
/// room for remembered ones (roomFor: callers besides the plug-in name variables from strings of their own).
///
/// The names are remembered in a Room that several objects share (a unit's inputs, outputs and state variables),
/// each entry marked with the tag of the object that remembered it. A room keeps its entries in the order they were
/// first named, and a search starts after the entry found last: a plug-in names its variables in the same order in
/// every step, so its names lie side by side and each is found at the first look.
///
/// The object itself is small; the index and the room with its entries belong to its owner, which keeps them as
/// long as the object and does not change the index. Attached with `cells`, an entry keeps the cell of its session's
/// run-time value (VariableSession::cell) in place of the session, so that findCell leads to the value without
/// touching the session (whose cell names it).
///
/// Threads: find may be called on any thread at any time (the plug-in's on the run thread, the owner's and the
/// GUI's elsewhere). A name is remembered under a mutex that all instances share (it happens a few times per unit
/// and run), written once into the first free entry of the room and published by the release store of the room's
/// count; a finder loads the count with acquire and reads only the entries below it, which never change
/// afterwards. Where a search starts is only a hint, a relaxed atomic that any finder may set. attach comes before
/// any find.
class ResolvedNames {
public:
    /// Names of this many characters or more are not remembered.
    static constexpr std::size_t textSize = 15;

    /// The room a remembered name takes in a Room's storage (Room::attach), a unit of its size and alignment only:
    /// attach makes what the room keeps there, in any storage of that size.
    struct Entry {
        alignas(16) unsigned char bytes[32] = {};
    };

    /// Where names are remembered, for one object or several. Of the storage of `size` entries, the first half holds
    /// the heads of the names (the address a name was passed at, and its session or the session's cell with the
    /// name's marks: the tag of the names that remembered it, and whether the characters lie in a read-only
    /// segment), four to a cache line; the second half their characters, which only a name outside the read-only
    /// segments is compared with.
    class Room {
    public:
        Room() = default;
        Room(const Room&) = delete;
        Room& operator=(const Room&) = delete;

        /// The room is the storage of `size` entries from `entries` on (uninitialised storage will do: the heads
        /// and texts are made there). Before any find.
        void attach(Entry* entries, std::size_t size) {
            // Each an array made in place (the placement form puts nothing before it), reached through the
            // pointer its new-expression returns.
            unsigned char* const storage = reinterpret_cast<unsigned char*>(entries);
            heads_ = new (storage) Head[size]();
            texts_ = new (storage + size * sizeof(Head)) Text[size]();
            size_ = static_cast<std::uint32_t>(size);
        }
        /// The session (or cell) remembered for the name by the names of that tag; null when there is none.
        void* find(std::uint8_t tag, const char* name) const {
            const std::uint32_t count = count_.load(std::memory_order_acquire);
            std::uint32_t i = next_.load(std::memory_order_relaxed);
            for (std::uint32_t looked = 0; looked < count; ++looked, ++i) {
                if (i >= count)
                    i = 0;
                const Head& head = heads_[i];
                if (head.key == name && tagOf(head.target) == tag &&
                    ((head.target & literalMark) || sameText(texts_[i].text, name))) {
                    next_.store(i + 1, std::memory_order_relaxed);
                    return targetOf(head.target);
                }
            }
            return nullptr;
        }
        /// How many entries are taken.
        std::size_t count() const { return count_.load(std::memory_order_acquire); }
        /// Where the heads of the entries lie (headSize bytes each, in the order they were taken), and the session
        /// (or cell) of an entry taken.
        const void* heads() const { return heads_; }
        static constexpr std::size_t headSize = 16;
        void* target(std::size_t i) const { return targetOf(heads_[i].target); }
        /// Where the characters of an entry taken lie when a find compares them (the name lies outside the
        /// read-only segments); null otherwise.
        const void* comparedText(std::size_t i) const {
            return (heads_[i].target & literalMark) ? nullptr : texts_[i].text;
        }

    private:
        friend class ResolvedNames;

        struct Head {
            const char* key = nullptr;
            /// The session or cell (aligned to 8 bytes at least) with the marks in its low bits.
            std::uintptr_t target = 0;
        };
        struct Text {
            char text[textSize] = {};
            std::uint8_t unused = 0;
        };
        static_assert(sizeof(Head) == headSize && sizeof(Head) + sizeof(Text) == sizeof(Entry),
                      "an entry's storage holds a head and its characters");
        static constexpr std::uintptr_t literalMark = 1;
        static constexpr std::uintptr_t tagMarks = 6;
        static std::uint8_t tagOf(std::uintptr_t target) { return static_cast<std::uint8_t>((target & tagMarks) >> 1); }
        static void* targetOf(std::uintptr_t target) {
            return reinterpret_cast<void*>(target & ~(literalMark | tagMarks));
        }

        /// Whether the name spells the remembered text (shorter than textSize).
        static bool sameText(const char* text, const char* name) {
            for (std::size_t i = 0;; ++i) {
                if (text[i] != name[i])
                    return false;
                if (text[i] == '\0')
                    return true;
            }
        }

        mutable std::atomic<std::uint32_t> count_{0};
        /// Where the next search starts (may be count_ or more: then at 0).
        mutable std::atomic<std::uint32_t> next_{0};
        /// Written only below size_, each entry once, under the shared mutex.
        Head* heads_ = nullptr;
        Text* texts_ = nullptr;
        std::uint32_t size_ = 0;
    };

    /// The entries roomFor gives an index's names beyond one per session.
    static constexpr std::size_t spareEntries = 2;
    /// The entries to give an index's names: one per session and the spare ones.
    static std::size_t roomFor(const SessionIndex& index) { return index.size() + spareEntries; }

    ResolvedNames() = default;
    ResolvedNames(const ResolvedNames&) = delete;
    ResolvedNames& operator=(const ResolvedNames&) = delete;

    /// Finds names in the index, remembering them in the room (which outlives the object) under the tag (below 4)
    /// that no other object of the room has; with `cells`, the index's sessions are real ones and the entries keep
    /// their cells.
    void attach(const SessionIndex& index, Room& room, std::uint8_t tag, bool cells) {
        index_ = &index;
        room_ = &room;
        tag_ = tag;
        cells_ = cells;
    }

    /// The session of that name (a null name is the empty one); null when there is none. Sets `*remembered`
    /// when this call remembered the name.
    VariableSession* find(const char* name, bool* remembered = nullptr) const {
        if (void* target = room_->find(tag_, name))
            return sessionOf(target);
        return search(name, remembered);
    }
    /// The cell of the session of that name, as find finds the session; for names attached with cells only.
    ValueCell* findCell(const char* name, bool* remembered = nullptr) const {
        if (void* target = room_->find(tag_, name))
            return static_cast<ValueCell*>(target);
        VariableSession* session = search(name, remembered);
        return session ? cellOf(session) : nullptr;
    }

    /// How many names this object remembers now.
    std::size_t rememberedCount() const;

private:
    VariableSession* sessionOf(void* target) const {
        return cells_ ? ownerOf(target) : static_cast<VariableSession*>(target);
    }
    static VariableSession* ownerOf(void* cell);
    static ValueCell* cellOf(VariableSession* session);

    /// Searches the index and remembers what it finds, where it can.
    VariableSession* search(const char* name, bool* remembered) const;

    Room* room_ = nullptr;
    std::uint8_t tag_ = 0;
    bool cells_ = false;
    const SessionIndex* index_ = nullptr;
};

} // namespace session
} // namespace sim
} // namespace lumgen
