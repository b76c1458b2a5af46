#pragma once

#include <lumutil/detail/InsertionOrdered.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <utility>

namespace util {

namespace detail {
struct MapKey {
    template <class Entry>
    const typename Entry::first_type& operator()(const Entry& entry) const { return entry.first; }
};
} // namespace detail

/// A map that remembers the order in which its keys were first inserted: a sorted std::map for
/// lookups plus a vector of iterators into it in insertion order. begin()/end() walk the insertion
/// order, sorted_begin()/sorted_end() the key order.
///
/// Indexing a missing key appends it with a default value; inserting or indexing a present key
/// keeps its place (insert replaces the mapped value); erasing keeps the order of the rest (erase
/// searches the vector linearly). Classes of the model derive from it, so the destructor is virtual.
template <class Key, class Value, class Compare = std::less<Key>>
class unordered_map : public detail::InsertionOrdered<std::map<Key, Value, Compare>, detail::MapKey> {
    using Base = detail::InsertionOrdered<std::map<Key, Value, Compare>, detail::MapKey>;
    using Map = std::map<Key, Value, Compare>;
    using OrderIterator = typename Base::Order::const_iterator;

public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = typename Map::value_type;
    using iterator = detail::InsertionOrderIterator<OrderIterator, value_type>;
    using const_iterator = detail::InsertionOrderIterator<OrderIterator, const value_type>;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using sorted_iterator = typename Map::iterator;
    using const_sorted_iterator = typename Map::const_iterator;
    using Base::erase;

    unordered_map() = default;
    unordered_map(std::initializer_list<value_type> values) {
        for (const value_type& value : values)
            insert(value);
    }
    unordered_map(const unordered_map&) = default;
    unordered_map(unordered_map&&) noexcept = default;
    unordered_map& operator=(const unordered_map&) = default;
    unordered_map& operator=(unordered_map&&) noexcept = default;
    virtual ~unordered_map() = default;

    /// The value under the key; a missing key is appended with a default value.
    Value& operator[](const Key& key) {
        auto found = this->tree_.lower_bound(key);
        if (found == this->tree_.end() || this->tree_.key_comp()(key, found->first)) {
            found = this->tree_.emplace_hint(found, key, Value());
            this->append(found);
        }
        return found->second;
    }
    /// The value under the key; throws std::out_of_range when it is missing.
    Value& at(const Key& key) { return this->tree_.at(key); }
    const Value& at(const Key& key) const { return this->tree_.at(key); }

    /// Appends the entry when the key is absent; otherwise replaces the value in place.
    /// The bool tells whether the key was new.
    std::pair<iterator, bool> insert(const value_type& entry) {
        auto result = this->tree_.insert(entry);
        if (!result.second) {
            result.first->second = entry.second;
            return {iterator(this->positionOf(result.first)), false};
        }
        return {iterator(this->append(result.first)), true};
    }
    std::pair<iterator, bool> insert(const Key& key, const Value& value) { return insert(value_type(key, value)); }

    /// Removes the entry at an insertion-order position; returns the position after it.
    iterator erase(const_iterator position) { return iterator(this->eraseAt(position.base())); }
    /// Removes the entry at a sorted position; returns the sorted position after it.
    sorted_iterator erase(const_sorted_iterator position) {
        auto next = std::next(this->tree_.erase(position, position)); // a mutable iterator to the same place
        this->eraseAt(this->positionOf(position));
        return next;
    }

    void swap(unordered_map& other) noexcept { this->swapWith(other); }
    /// The sorted position of the key, or sorted_end().
    sorted_iterator find(const Key& key) { return this->tree_.find(key); }
    const_sorted_iterator find(const Key& key) const { return this->tree_.find(key); }

    iterator begin() { return iterator(this->order_.cbegin()); }
    iterator end() { return iterator(this->order_.cend()); }
    const_iterator begin() const { return const_iterator(this->order_.cbegin()); }
    const_iterator end() const { return const_iterator(this->order_.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    sorted_iterator sorted_begin() { return this->tree_.begin(); }
    sorted_iterator sorted_end() { return this->tree_.end(); }
    const_sorted_iterator sorted_begin() const { return this->tree_.cbegin(); }
    const_sorted_iterator sorted_end() const { return this->tree_.cend(); }
};

} // namespace util
