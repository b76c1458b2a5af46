#pragma once

#include <engine/model/DataRole.h>

#include <orvek/core/variant/Variant.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace util {
namespace observer {

template <class Role, class Payload>
class Observable;
template <class Role, class Payload>
class Observer;

/// The hash of a listed pointer.
template <class T>
std::size_t registrationHash(T* item) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(item) >> 4) * 0x9E3779B97F4A7C15ull >> 20);
}

/// Entries in the order of their insertion, each once: the registrations of an observable (and the
/// sets of links the system keeps beside them). An entry is a pointer or a small record; a
/// value-initialised entry (a null pointer) stands for a gap and is never listed. Insertion, removal
/// and look-up take constant time: a plain search while the list is short, as most are, and an
/// open-addressing index once it is long (a shared type is observed by every variable of that
/// type, a program observes every connector of its units). Nothing is allocated per entry, and
/// nothing at all while the list fits the room for `Room` entries inside it (most lists hold a few:
/// a connector's observers and registrations, its information as its one child).
///
/// Removal leaves a gap in place, so walking the list by place (as the iterators do, re-reading
/// the list at every step) stays sound while entries are removed or appended; compact() closes the
/// gaps and must not be called while the list is walked.
///
/// An entry the caller knows to be new can be appended without a search (append): a long list files
/// such entries in its index only when it is next searched, all at once and in the order of their
/// slots, so that building a large model (a hundred thousand units whose variables all observe one
/// type) writes the index from one end to the other instead of at random, or not at all.
template <class T, std::size_t Room = 1>
class RegistrationList {
    static_assert(std::is_trivially_copyable<T>::value, "entries are copied as they are");
    static_assert(Room >= 1, "a list has room for one entry at least");

public:
    /// Walks the entries in order, skipping gaps; entries appended meanwhile are reached too.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        reference operator*() const { return list_->items_[at_]; }
        pointer operator->() const { return &list_->items_[at_]; }
        const_iterator& operator++() {
            ++at_;
            skipGaps();
            return *this;
        }
        /// Two iterators past the last entry are equal, however the list changed meanwhile.
        bool operator==(const const_iterator& other) const {
            return done() == other.done() && (done() || at_ == other.at_);
        }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        friend class RegistrationList;
        const_iterator(const RegistrationList* list, std::size_t at) : list_(list), at_(at) { skipGaps(); }
        void skipGaps() {
            while (list_ && at_ < list_->size_ && isGap(list_->items_[at_]))
                ++at_;
        }
        bool done() const { return !list_ || at_ >= list_->size_; }

        const RegistrationList* list_ = nullptr;
        std::size_t at_ = 0;
    };

    RegistrationList() = default;
    RegistrationList(const RegistrationList&) = delete;
    RegistrationList& operator=(const RegistrationList&) = delete;
    RegistrationList(RegistrationList&& other) noexcept { take(other); }
    RegistrationList& operator=(RegistrationList&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~RegistrationList() { release(); }

    /// Appends the item; false (and nothing changes) when it is listed already.
    bool insert(const T& item) {
        if (find(item) != npos)
            return false;
        append(item);
        return true;
    }
    /// Appends an item that is not listed (the caller knows it), without searching for it.
    void append(const T& item) {
        if (size_ == capacity_)
            grow(std::max<std::size_t>(firstCapacity, 2 * capacity_));
        items_[size_++] = item;
        ++live_;
    }
    /// Whether a search looks at the entries one by one, reading nothing but the list itself.
    bool searchesInPlace() const { return !index_ && size_ <= shortList; }
    /// Removes the item; the number removed (0 or 1).
    std::size_t erase(const T& item) {
        const std::size_t at = find(item);
        if (at == npos)
            return 0;
        if (index_)
            index_->table[slotOf(item)] = removedSlot;
        items_[at] = T();
        --live_;
        // Gaps at the end go at once (the newest entry withdrawn is the common case).
        dropTrailingGaps();
        return 1;
    }
    /// Removes every entry that `matches` selects among those whose hash is `hash` (and maybe a few
    /// others near them): a long list looks only where such entries are filed, a short one at every
    /// entry. The number removed.
    template <class Matches>
    std::size_t eraseAll(std::size_t hash, Matches matches) {
        std::size_t removed = 0;
        if (!searchesInPlace())
            fileAll();
        if (!index_) {
            for (std::size_t at = 0; at < size_; ++at)
                if (!isGap(items_[at]) && matches(items_[at])) {
                    items_[at] = T();
                    ++removed;
                }
        } else {
            // Open addressing files an entry in the run of used slots that starts at its hash's slot,
            // before the next free one.
            // An entry whose tag differs has another hash.
            std::vector<std::uint32_t>& table = index_->table;
            const std::size_t mask = table.size() - 1;
            const std::uint32_t tag = index_->tagOf(hash);
            for (std::size_t slot = hash & mask; table[slot] != freeSlot; slot = (slot + 1) & mask) {
                const std::uint32_t entry = table[slot];
                if (entry == removedSlot || (entry & index_->tagMask) != tag)
                    continue;
                const std::size_t place = index_->placeOf(entry);
                if (!matches(items_[place]))
                    continue;
                items_[place] = T();
                table[slot] = removedSlot;
                ++removed;
            }
        }
        live_ -= static_cast<std::uint32_t>(removed);
        dropTrailingGaps();
        return removed;
    }
    /// Makes room for that many more entries at once.
    void reserve(std::size_t more) {
        if (capacity_ < size_ + more)
            grow(std::max<std::size_t>(size_ + more, 2 * capacity_));
    }
    std::size_t count(const T& item) const { return find(item) == npos ? 0 : 1; }
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

    /// The number of places, gaps included, and the entry at a place (a gap is a value-initialised
    /// entry): for a walk by place that re-reads the list at every step.
    std::size_t places() const { return size_; }
    const T& at(std::size_t place) const { return items_[place]; }

    /// Closes the gaps when they outnumber the entries. Not while the list is walked.
    void compact() {
        const std::size_t gaps = size_ - live_;
        if (gaps < shortList || gaps <= live_)
            return;
        size_ = static_cast<std::uint32_t>(
            std::remove_if(items_, items_ + size_, [](const T& item) { return isGap(item); }) - items_);
        if (index_)
            rebuildIndex();
    }

private:
    static constexpr std::size_t npos = ~std::size_t(0);
    /// Lists up to this long are searched entry by entry (a unit is observed for some twenty roles).
    static constexpr std::size_t shortList = 32;
    /// Filing more entries at once than this files them in the order of their slots.
    static constexpr std::size_t filedInOrder = 4096;
    /// The room a list takes when it first outgrows the room inside it; it then doubles.
    static constexpr std::size_t firstCapacity = Room < 4 ? 4 : 2 * Room;
    static constexpr std::uint32_t freeSlot = 0;
    static constexpr std::uint32_t removedSlot = 1;

    /// A table of slots, its size a power of two: 0 free, 1 removed, otherwise an entry's place + 2
    /// in the low bits and a tag made of the entry's hash in the bits above (`tagMask`). A probe
    /// that meets another entry's slot tells it apart by the tag, mostly without reading the entry
    /// itself (which lies elsewhere in memory).
    struct Index {
        std::vector<std::uint32_t> table;
        /// Slots not free.
        std::size_t used = 0;
        /// The bits of a slot that hold the tag: those above the place + 2 of the list's last place.
        std::uint32_t tagMask = 0;

        /// Makes room in a slot for the places of a list of `capacity` entries and of one up to
        /// eight times as long, so that the index is made anew when it fills, seldom on growth.
        void fitPlaces(std::size_t capacity) {
            const std::uint64_t highest = 8 * (std::uint64_t(capacity) + 1);
            unsigned bits = 1;
            while (bits < 32 && (highest >> bits) != 0)
                ++bits;
            tagMask = bits >= 32 ? 0 : ~std::uint32_t(0) << bits;
        }
        bool fits(std::size_t capacity) const { return (std::uint64_t(capacity) + 1) <= std::uint64_t(~tagMask); }
        /// The tag of an entry: hash bits above those that choose its slot (a table has fewer than
        /// eight slots per place).
        std::uint32_t tagOf(std::size_t hash) const { return static_cast<std::uint32_t>(hash >> 12) & tagMask; }
        std::uint32_t slotFor(std::size_t hash, std::size_t place) const {
            return tagOf(hash) | static_cast<std::uint32_t>(place + 2);
        }
        std::size_t placeOf(std::uint32_t entry) const { return (entry & ~tagMask) - 2; }
    };

    static bool isGap(const T& item) { return item == T(); }

    bool onHeap() const { return items_ != room_; }
    /// Moves the entries to a heap block for `capacity` entries.
    void grow(std::size_t capacity) {
        T* items = new T[capacity];
        std::copy(items_, items_ + size_, items);
        if (onHeap())
            delete[] items_;
        items_ = items;
        capacity_ = static_cast<std::uint32_t>(capacity);
        // The index is made anew, when it is next needed, once its slots cannot name every place.
        if (index_ && !index_->fits(capacity))
            index_.reset();
    }
    void dropTrailingGaps() {
        while (size_ != 0 && isGap(items_[size_ - 1]))
            --size_;
        filed_ = std::min(filed_, size_);
    }
    /// Takes over the other list's entries and index, leaving it empty.
    void take(RegistrationList& other) {
        if (other.onHeap()) {
            items_ = other.items_;
        } else {
            items_ = room_;
            std::copy(other.room_, other.room_ + other.size_, room_);
        }
        size_ = other.size_;
        capacity_ = other.capacity_;
        live_ = other.live_;
        filed_ = other.filed_;
        index_ = std::move(other.index_);
        other.items_ = other.room_;
        other.size_ = 0;
        other.capacity_ = Room;
        other.live_ = 0;
        other.filed_ = 0;
    }
    void release() {
        if (onHeap())
            delete[] items_;
        items_ = room_;
        size_ = 0;
        capacity_ = Room;
        live_ = 0;
        filed_ = 0;
        index_.reset();
    }

    std::size_t find(const T& item) const {
        if (!searchesInPlace())
            fileAll();
        if (!index_) {
            for (std::size_t at = 0; at < size_; ++at)
                if (items_[at] == item)
                    return at;
            return npos;
        }
        const Index& index = *index_;
        const std::vector<std::uint32_t>& table = index.table;
        const std::size_t mask = table.size() - 1;
        const std::size_t hash = registrationHash(item);
        const std::uint32_t tag = index.tagOf(hash);
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t entry = table[slot];
            if (entry == freeSlot)
                return npos;
            if (entry != removedSlot && (entry & index.tagMask) == tag && items_[index.placeOf(entry)] == item)
                return index.placeOf(entry);
        }
    }
    /// The slot of a listed item.
    std::size_t slotOf(const T& item) const {
        const Index& index = *index_;
        const std::vector<std::uint32_t>& table = index.table;
        const std::size_t mask = table.size() - 1;
        const std::size_t hash = registrationHash(item);
        const std::uint32_t tag = index.tagOf(hash);
        std::size_t slot = hash & mask;
        while (table[slot] < 2 || (table[slot] & index.tagMask) != tag || !(items_[index.placeOf(table[slot])] == item))
            slot = (slot + 1) & mask;
        return slot;
    }
    /// Files the entries appended since the last search, making the index when there is none and
    /// anew when half of it would be used (removed slots count).
    void fileAll() const {
        if (index_ && filed_ == size_)
            return;
        if (!index_ || (index_->used + (size_ - filed_)) * 2 > index_->table.size() ||
            size_ - filed_ > filedInOrder) {
            rebuildIndex();
            return;
        }
        for (std::size_t place = filed_; place < size_; ++place)
            if (!isGap(items_[place])) {
                file(place);
                ++index_->used;
            }
        filed_ = size_;
    }
    /// Files the entry at a place in the first free slot from its hash's slot on.
    void file(std::size_t place) const {
        std::vector<std::uint32_t>& table = index_->table;
        const std::size_t mask = table.size() - 1;
        const std::size_t hash = registrationHash(items_[place]);
        std::size_t slot = hash & mask;
        while (table[slot] != freeSlot)
            slot = (slot + 1) & mask;
        table[slot] = index_->slotFor(hash, place);
    }
    void rebuildIndex() const {
        if (!index_)
            index_ = std::make_unique<Index>();
        std::size_t size = 64;
        while (size < std::size_t(live_) * 4)
            size *= 2;
        std::vector<std::uint32_t>& table = index_->table;
        table.assign(size, freeSlot);
        index_->used = live_;
        index_->fitPlaces(capacity_);
        filed_ = size_;
        if (live_ <= filedInOrder) {
            for (std::size_t place = 0; place < size_; ++place)
                if (!isGap(items_[place]))
                    file(place);
            return;
        }
        // A table larger than the caches is written a region at a time (4,096 regions, the entries
        // of each in the order of their places), nearly as fast as from one end to the other; an
        // entry lands in the first free slot from its hash's slot on, in whatever order it is filed.
        constexpr unsigned regionBits = 12;
        unsigned sizeBits = 0;
        while ((std::size_t(1) << sizeBits) < size)
            ++sizeBits;
        const unsigned shift = sizeBits - regionBits;
        const std::size_t mask = size - 1;
        std::vector<std::uint32_t> starts((std::size_t(1) << regionBits) + 1, 0);
        for (std::size_t place = 0; place < size_; ++place)
            if (!isGap(items_[place]))
                ++starts[((registrationHash(items_[place]) & mask) >> shift) + 1];
        for (std::size_t region = 1; region < starts.size(); ++region)
            starts[region] += starts[region - 1];
        std::vector<std::uint32_t> order(live_);
        for (std::size_t place = 0; place < size_; ++place)
            if (!isGap(items_[place]))
                order[starts[(registrationHash(items_[place]) & mask) >> shift]++] = static_cast<std::uint32_t>(place);
        for (const std::uint32_t place : order)
            file(place);
    }

    /// The entries: room_ until the list outgrows it, then a block of the heap.
    T* items_ = room_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = Room;
    std::uint32_t live_ = 0;
    /// The places before this one are filed in the index (while there is one).
    mutable std::uint32_t filed_ = 0;
    /// Made once a long list is searched.
    mutable std::unique_ptr<Index> index_;
    T room_[Room] = {};
};

/// One registration at an observable: an observer for one role, or for all roles.
template <class Role, class Payload>
struct Registration {
    Observer<Role, Payload>* observer = nullptr;
    Role role{};
    bool allRoles = false;

    bool operator==(const Registration& other) const {
        return observer == other.observer && allRoles == other.allRoles && (allRoles || role == other.role);
    }
};

/// The hash of a registration is its observer's: the registrations of one observer lie together in a
/// long list, so that an observer that goes is found there without a walk through the whole list (a
/// shared type is observed by every variable of that type).
template <class Role, class Payload>
std::size_t registrationHash(const Registration<Role, Payload>& registration) {
    return registrationHash(registration.observer);
}

/// Receives the notifications of the observables at which it is registered.
///
/// An observer keeps plain pointers to the observables that know it (its back links); an observable
/// keeps plain pointers to its observers. Neither owns the other: whichever side is destroyed first
/// removes the pointers to itself from the other side.
template <class Role, class Payload>
class Observer {
public:
    using ObservableType = Observable<Role, Payload>;

    Observer();
    /// A copy starts without registrations.
    Observer(const Observer& other);
    /// Keeps this observer's own registrations.
    Observer& operator=(const Observer& other);
    /// Deregisters from every observable it is registered at, descendants reached through the tree
    /// included.
    virtual ~Observer();

    /// Called synchronously on the notifying thread, under the observable's mutex.
    virtual void on_notify(const Role& role, ObservableType* source, const Payload& payload) = 0;

private:
    friend class Observable<Role, Payload>;

    /// Deregisters from every observable (the destructor's work).
    void unlinkAll();
    void removeFromObservables(ObservableType* observable);

    /// The observables that know this observer (a program observes every connector of its units).
    RegistrationList<ObservableType*, 1> observables;
    std::recursive_mutex mutex;
};

/// Publishes notifications to the observers registered for a role or for all roles.
///
/// Observables form a tree: an observer registered at a node is registered at every descendant,
/// also at children attached later. A notification goes only to the observers of the observable
/// on which notify is called: first to those of its role, then to those of all roles, each list in
/// registration order.
///
/// Locks: every list operation holds the observable's recursive mutex, and so does notify while it
/// calls the observers. An observable's mutex is taken before an observer's; the order among the
/// observables' mutexes is stated at `mutex` below. Observers must not register or deregister at the
/// observable that is calling them.
template <class Role, class Payload>
class Observable {
public:
    using ObserverType = Observer<Role, Payload>;

    Observable();
    /// A copy starts with no observers, no children and no parent.
    Observable(const Observable& other);
    /// Keeps this observable's own lists.
    Observable& operator=(const Observable& other);
    /// Drops the back links of its observers, leaves its parent's children and orphans its own
    /// children (which stay alive with their registrations).
    virtual ~Observable();

    /// Registers for all roles, here and in every descendant.
    void registerObserver(ObserverType* observer);
    /// Registers for one role, here and in every descendant.
    void registerObserver(Role role, ObserverType* observer);
    /// Registers for each of the roles, as that many calls of the one-role form in the same order do,
    /// walking the descendants once.
    void registerObserver(std::initializer_list<Role> roles, ObserverType* observer);
    /// Removes an all-role registration, here and in every descendant.
    void deregisterObserver(ObserverType* observer);
    /// Removes a registration for one role, here and in every descendant.
    void deregisterObserver(Role role, ObserverType* observer);
    /// Removes the observer from the list of every role, here and in every descendant; an all-role
    /// registration stays.
    void deregisterObserverAllRoles(ObserverType* observer);
    /// Forgets the observer in the set used to drop back links on destruction.
    void removeObserver(ObserverType* observer);

    /// Delivers one notification. Allocates nothing beyond the payload copy. An exception of an
    /// observer leaves at once; the observers after it are not called.
    void notify(Role role, Observable* source, Payload payload) const;

    /// Holds this observable's mutex until the returned lock goes. A caller that notifies on a
    /// descendant whose observers notify here takes it first, so that the ancestor is locked
    /// before the descendant as everywhere else.
    std::unique_lock<std::recursive_mutex> holdLock() const {
        return std::unique_lock<std::recursive_mutex>(mutex);
    }

    /// Makes this observable a child of `parent`. A child that has no parent yet takes over the
    /// parent's registrations; one that has a parent keeps it and is only listed as a child (it gets
    /// the registrations made there later). A child that is destroyed leaves every parent that lists it.
    void addAsChildObservable(Observable* parent);
    /// Detaches this observable from `parent`.
    void removeAsChildObservable(Observable* parent);

protected:
    void addChildObservable(Observable* child);
    void removeChildObservable(Observable* child);

private:
    friend class Observer<Role, Payload>;

    /// Erases the observer from this observable's own lists, not from its descendants'. The caller
    /// holds the mutex.
    void forgetObserver(ObserverType* observer);
    /// Drops the observers' back links and leaves parents and children (the destructor's work).
    void unlinkAll();
    /// Drops `gone` from this observable's parents. The caller holds the mutex.
    void forgetParent(Observable* gone);
    /// Lists the observer here and this observable in the observer's back links; true when the
    /// observer had no registration here before, so that its new ones need no search. The caller
    /// holds the mutex.
    bool linkObserver(ObserverType* observer);
    /// Adds a registration here and in every descendant.
    void addRegistration(const Registration<Role, Payload>& registration);
    /// Adds the registrations of one observer, in their order, here and in every descendant.
    void addRegistrations(const Registration<Role, Payload>* first, std::size_t count);
    /// Calls the observers of the registrations that `calls` selects, in registration order. The
    /// list is read again at every step, so an observer that goes meanwhile is skipped and one added
    /// is reached.
    template <class Selects>
    void callObservers(Selects calls, Role role, Observable* source, const Payload& payload) const;
    /// Closes the gaps of a list unless a notification walks the registrations. The caller holds
    /// the mutex.
    template <class T, std::size_t Room>
    void tidy(RegistrationList<T, Room>& list) {
        if (notifying == 0)
            list.compact();
    }

    /// Every observer registered here (also those deregistered since), for their back links.
    RegistrationList<ObserverType*, 2> observers;
    /// The registrations for a role and for all roles, in the order they were made.
    RegistrationList<Registration<Role, Payload>, 3> registrations;
    /// Children (a device instance has every unit of it as a child).
    RegistrationList<Observable*, 1> children;
    /// The parent whose registrations this observable took over, or null.
    Observable* parent;
    /// The other parents that list this observable as a child, so that it leaves them when it goes.
    RegistrationList<Observable*, 1> otherParents;
    /// How many notifications are walking the lists (nested ones on this thread count each).
    mutable unsigned notifying = 0;
    /// Whether `observers` lists every observer that has this observable in its back links: true
    /// until removeObserver forgets one.
    bool observersComplete = true;
    /// Guards the lists above and is held while notify calls the observers, so an observer that
    /// passes a notification on takes the next observable's mutex under this one. The order of the
    /// system's observables, outermost first:
    ///  1. whatever announces a run (the execution, a chart's stepper): the run's session and steps
    ///     go from there to the project's device instances, programs and units;
    ///  2. a parent before its children, as registration walks down the tree: a device instance
    ///     before its units, a unit before its connectors and state variables, a connector before
    ///     its information; a data-flow program's graph before the graph's units;
    ///  3. what changed before what passes the change on as its own: a unit, its connectors and state
    ///     variables and the graph before their data-flow program (TypeChanged, GraphElementAdded,
    ///     ActorNameRegistered and EdgeDelayChanged become the program's notifications), a global
    ///     variable before the project.
    /// So for a data-flow program: device instance, unit, connector, program. Nothing that holds a
    /// program's mutex reaches for one of its units': the program tells its units of a run after its
    /// own notification has let go (lumgen::sdf::Model::announceExecutionSession).
    mutable std::recursive_mutex mutex;
};

} // namespace observer
} // namespace util

// The one instantiation of the system lives in the engine library.
extern template class util::observer::Observer<lumgen::observer::DataRole, orvek::core::variant::Variant>;
extern template class util::observer::Observable<lumgen::observer::DataRole, orvek::core::variant::Variant>;

namespace lumgen {
namespace observer {

using Observer = util::observer::Observer<DataRole, orvek::core::variant::Variant>;
using Observable = util::observer::Observable<DataRole, orvek::core::variant::Variant>;

} // namespace observer
} // namespace lumgen
