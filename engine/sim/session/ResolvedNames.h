#pragma once

#include <engine/sim/session/VariableAccess.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace lumgen {
namespace sim {
namespace session {

class VariableSession;

/// The sessions of a SessionIndex found by the name as a plug-in passes it, each name searched once: the first
/// call with a name (a C string at some address) searches the index and remembers the session under the name's
/// address and characters; later calls with the same address and the same characters find it among the names
/// remembered so far, comparing an address and a few characters. A plug-in passes the same literal, or a string
/// it keeps, in every cycle, so its run resolves each of its names once. A caller that passes one buffer for
/// several names has each of them remembered under that address. Searched every time are a name that the index
/// lacks, one of textSize characters or more, and names beyond the room for remembered ones (roomFor: callers
/// besides the plug-in name variables from strings of their own).
///
/// The object itself is small (it lies among the members a unit's firing touches); the index and the room for
/// the remembered names belong to its owner, which keeps them as long as the object and does not change the index.
///
/// Threads: find may be called on any thread at any time (the plug-in's on the run thread, the owner's and the
/// GUI's elsewhere). A name is remembered under a mutex that all instances share (it happens a few times per unit
/// and run), written once into the first free entry and published by the release store of the count; a finder
/// loads the count with acquire and reads only the entries below it, which never change afterwards. attach comes
/// before any find.
class ResolvedNames {
public:
    /// Names of this many characters or more are not remembered.
    static constexpr std::size_t textSize = 16;

    /// A remembered name: the address it was passed at, its characters and its session.
    struct Entry {
        const char* key = nullptr;
        VariableSession* session = nullptr;
        char text[textSize] = {};
    };

    /// The entries to give an index's names: one per session and a few more.
    static std::size_t roomFor(const SessionIndex& index) { return index.size() + 2; }

    ResolvedNames() = default;
    ResolvedNames(const ResolvedNames&) = delete;
    ResolvedNames& operator=(const ResolvedNames&) = delete;

    /// Finds names in the index, remembering up to `room` of them in the entries from `entries` on.
    void attach(const SessionIndex& index, Entry* entries, std::size_t room) {
        index_ = &index;
        entries_ = entries;
        room_ = static_cast<std::uint32_t>(room);
    }

    /// The session of that name (a null name is the empty one); null when there is none. Sets `*remembered`
    /// when this call remembered the name.
    VariableSession* find(const char* name, bool* remembered = nullptr) const {
        const std::uint32_t count = count_.load(std::memory_order_acquire);
        for (std::uint32_t i = 0; i < count; ++i) {
            const Entry& entry = entries_[i];
            if (entry.key == name && sameText(entry.text, name))
                return entry.session;
        }
        return search(name, remembered);
    }

    /// How many names are remembered now, the session of each (below that count), and where their entries lie.
    std::size_t rememberedCount() const { return count_.load(std::memory_order_acquire); }
    VariableSession* rememberedSession(std::size_t i) const { return entries_[i].session; }
    const Entry* rememberedEntries() const { return entries_; }

private:
    /// Whether the name spells the remembered text (shorter than textSize).
    static bool sameText(const char* text, const char* name) {
        for (std::size_t i = 0;; ++i) {
            if (text[i] != name[i])
                return false;
            if (text[i] == '\0')
                return true;
        }
    }

    /// Searches the index and remembers what it finds, where it can.
    VariableSession* search(const char* name, bool* remembered) const;

    const SessionIndex* index_ = nullptr;
    /// Written only below room_, each entry once, under the shared mutex.
    Entry* entries_ = nullptr;
    std::uint32_t room_ = 0;
    mutable std::atomic<std::uint32_t> count_{0};
};

} // namespace session
} // namespace sim
} // namespace lumgen
