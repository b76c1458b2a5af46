#pragma once

#include <engine/sim/session/SessionArena.h>

#include <orvek/core/variant/Variant.h>

#include <string>
#include <vector>

namespace util {
class XmlString;
} // namespace util

namespace lumgen {
namespace sim {
namespace session {

class VariableSession;

/// Whose variables a run's session serves, as its warnings name it: the owner's kind ("device",
/// "actor"), its name, and a remark that ends the text before its "!" (empty for none).
struct VariableOwner {
    const char* kind;
    const util::XmlString& name;
    const char* remark = "";
};

/// The session filed under the name in a map of variable sessions by name (a null name is the
/// empty one); null when there is none.
template <class Sessions>
VariableSession* findSession(const Sessions& sessions, const char* name) {
    const auto found = sessions.find(name ? name : "");
    return found == sessions.end() ? nullptr : found->second.get();
}

/// The sessions of a map of variable sessions by name, found by the name as a plug-in passes it
/// (a C string) without making a std::string of it: a sorted array searched in halves, comparing
/// the characters in place. Made from a map whose sessions do not change afterwards. The names are
/// copied into the array, where the short ones (most are) lie beside their sessions; the array lies
/// in the arena when one is given.
class SessionIndex {
public:
    SessionIndex() = default;
    template <class Sessions>
    explicit SessionIndex(const Sessions& sessions, SessionArena* arena = nullptr)
        : entries_(SessionArena::Allocator<Entry>(arena)) {
        entries_.reserve(sessions.size());
        for (const auto& entry : sessions)
            entries_.push_back({entry.first, entry.second.get()});
    }

    /// The session of that name (a null name is the empty one); null when there is none.
    VariableSession* find(const char* name) const {
        if (!name)
            name = "";
        std::size_t low = 0;
        std::size_t high = entries_.size();
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            const int order = compare(entries_[middle].name.c_str(), name);
            if (order == 0)
                return entries_[middle].session;
            if (order < 0)
                low = middle + 1;
            else
                high = middle;
        }
        return nullptr;
    }

    /// How many sessions it holds.
    std::size_t size() const { return entries_.size(); }
    /// Where the array lies; null when it is empty.
    const void* data() const { return entries_.empty() ? nullptr : entries_.data(); }
    /// The bytes the array takes from data() on.
    std::size_t byteSize() const { return entries_.size() * sizeof(Entry); }

private:
    struct Entry {
        std::string name;
        VariableSession* session;
    };

    /// The order of std::string's comparison (bytes as unsigned characters).
    static int compare(const char* a, const char* b) {
        while (*a != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        return static_cast<int>(static_cast<unsigned char>(*a)) - static_cast<int>(static_cast<unsigned char>(*b));
    }

    SessionArena::Vector<Entry> entries_;
};

/// The operations a run's session passes on to the variable session of a name. Without a session
/// (null) each logs a warning naming the variable's kind ("input connector ", "state variable ", ...),
/// the name and the owner, and reads an empty value, drops the value written or answers false.
orvek::core::variant::Variant readOrWarn(VariableSession* session, const char* kind, const char* name,
                                         const VariableOwner& owner);
void writeOrWarn(VariableSession* session, const orvek::core::variant::Variant& value, const char* kind,
                 const char* name, const VariableOwner& owner);
orvek::core::variant::Variant propertyOrWarn(VariableSession* session, const char* kind, const char* name,
                                             const char* property, const VariableOwner& owner);
bool setPropertyOrWarn(VariableSession* session, const orvek::core::variant::Variant& value, const char* kind,
                       const char* name, const char* property, const VariableOwner& owner);

/// The warnings alone, for variables the owner never has.
void warnMissingRead(const char* kind, const char* name, const VariableOwner& owner);
void warnMissingWrite(const char* kind, const char* name, const VariableOwner& owner);
void warnMissingGetProperty(const char* kind, const char* name, const char* property, const VariableOwner& owner);
void warnMissingSetProperty(const char* kind, const char* name, const char* property, const VariableOwner& owner);

} // namespace session
} // namespace sim
} // namespace lumgen
