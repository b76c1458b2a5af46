#include <engine/sim/session/ResolvedNames.h>

#include <cstring>
#include <mutex>

namespace lumgen {
namespace sim {
namespace session {

namespace {

/// Guards the remembering of names in every instance: it happens a few times per unit and run.
std::mutex& rememberMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

VariableSession* ResolvedNames::search(const char* name, bool* remembered) const {
    VariableSession* const session = index_->find(name);
    if (!session || !name)
        return session;
    const std::size_t length = std::strlen(name);
    // A full room stays full: no need for the mutex then.
    if (length >= textSize || count_.load(std::memory_order_relaxed) == room_)
        return session;
    std::lock_guard<std::mutex> lock(rememberMutex());
    const std::uint32_t count = count_.load(std::memory_order_relaxed);
    // Another thread may have remembered the name since this one looked.
    for (std::uint32_t i = 0; i < count; ++i)
        if (entries_[i].key == name && sameText(entries_[i].text, name))
            return session;
    if (count == room_)
        return session;
    Entry& entry = entries_[count];
    entry.key = name;
    entry.session = session;
    std::memcpy(entry.text, name, length + 1);
    count_.store(count + 1, std::memory_order_release);
    if (remembered)
        *remembered = true;
    return session;
}

} // namespace session
} // namespace sim
} // namespace lumgen
