#include <engine/sim/session/ResolvedNames.h>

#include <engine/sim/session/VariableSession.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <elf.h>
#include <link.h>

namespace lumgen {
namespace sim {
namespace session {

namespace {

/// Guards the remembering of names in every instance: it happens a few times per unit and run.
std::mutex& rememberMutex() {
    static std::mutex mutex;
    return mutex;
}

/// Whether the `size` bytes from the address lie in a segment of a loaded object that is mapped without write
/// access (a literal of a library or of the program). Called under the remember mutex, which guards the ranges
/// found so far: they hold while no object has been unloaded, which the loader counts.
bool inReadOnlySegment(const void* address, std::size_t size) {
    struct Search {
        std::uintptr_t address;
        unsigned long long unloads = 0;
        bool found = false;
        std::pair<std::uintptr_t, std::uintptr_t> range{};
    };
    static unsigned long long knownUnloads = ~0ull;
    static std::vector<std::pair<std::uintptr_t, std::uintptr_t>> knownRanges;

    Search search{reinterpret_cast<std::uintptr_t>(address)};
    // The first object tells the unload count.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            static_cast<Search*>(data)->unloads = info->dlpi_subs;
            return 1;
        },
        &search);
    if (search.unloads != knownUnloads) {
        knownRanges.clear();
        knownUnloads = search.unloads;
    }
    const auto holds = [&search, size](const std::pair<std::uintptr_t, std::uintptr_t>& range) {
        return search.address >= range.first && search.address < range.second && size <= range.second - search.address;
    };
    for (const auto& range : knownRanges)
        if (holds(range))
            return true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& search = *static_cast<Search*>(data);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD)
                    continue;
                const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
                if (search.address < begin || search.address >= begin + header.p_memsz)
                    continue;
                search.found = (header.p_flags & PF_W) == 0;
                search.range = {begin, begin + header.p_memsz};
                return 1;
            }
            return 0;
        },
        &search);
    if (!search.found || !holds(search.range))
        return false;
    // A few libraries name the variables of a run.
    constexpr std::size_t rangesKept = 32;
    if (knownRanges.size() < rangesKept)
        knownRanges.push_back(search.range);
    return true;
}

static_assert(alignof(ValueCell) >= 8 && alignof(VariableSession) >= 8, "the marks of a name fit below its target");

} // namespace

VariableSession* ResolvedNames::ownerOf(void* cell) { return static_cast<ValueCell*>(cell)->owner; }

ValueCell* ResolvedNames::cellOf(VariableSession* session) { return &session->cell(); }

std::size_t ResolvedNames::rememberedCount() const {
    const std::size_t count = room_->count();
    std::size_t mine = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (Room::tagOf(room_->heads_[i].target) == tag_)
            ++mine;
    return mine;
}

VariableSession* ResolvedNames::search(const char* name, bool* remembered) const {
    VariableSession* const session = index_->find(name);
    if (!session || !name)
        return session;
    const std::size_t length = std::strlen(name);
    Room& room = *room_;
    // A full room stays full: no need for the mutex then.
    if (length >= textSize || room.count_.load(std::memory_order_relaxed) == room.size_)
        return session;
    std::lock_guard<std::mutex> lock(rememberMutex());
    const std::uint32_t count = room.count_.load(std::memory_order_relaxed);
    // Another thread may have remembered the name since this one looked.
    for (std::uint32_t i = 0; i < count; ++i) {
        const Room::Head& head = room.heads_[i];
        if (head.key == name && Room::tagOf(head.target) == tag_ && Room::sameText(room.texts_[i].text, name))
            return session;
    }
    if (count == room.size_)
        return session;
    const std::uintptr_t target = reinterpret_cast<std::uintptr_t>(
        cells_ ? static_cast<void*>(cellOf(session)) : static_cast<void*>(session));
    Room::Head& head = room.heads_[count];
    head.key = name;
    head.target = target | std::uintptr_t(tag_) << 1 | (inReadOnlySegment(name, length + 1) ? Room::literalMark : 0);
    std::memcpy(room.texts_[count].text, name, length + 1);
    room.count_.store(count + 1, std::memory_order_release);
    if (remembered)
        *remembered = true;
    return session;
}

} // namespace session
} // namespace sim
} // namespace lumgen
