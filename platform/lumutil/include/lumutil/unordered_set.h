#pragma once

#include <lumutil/detail/InsertionOrdered.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <utility>

namespace util {

namespace detail {
struct SetKey {
    template <class T>
    const T& operator()(const T& element) const { return element; }
};
} // namespace detail

/// A set that remembers the order in which its elements were first inserted: a sorted std::set
/// for lookups plus a vector of iterators into it in insertion order. begin()/end() walk the
/// insertion order, sorted_begin()/sorted_end() the sorted order. Inserting a present element
/// changes nothing; erasing keeps the order of the rest (erase searches the vector linearly).
template <class T, class Compare = std::less<T>>
class unordered_set : public detail::InsertionOrdered<std::set<T, Compare>, detail::SetKey> {
    using Base = detail::InsertionOrdered<std::set<T, Compare>, detail::SetKey>;
    using Set = std::set<T, Compare>;

public:
    using value_type = T;
    using const_iterator = detail::InsertionOrderIterator<typename Base::Order::const_iterator, const T>;
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using const_sorted_iterator = typename Set::const_iterator;
    using sorted_iterator = const_sorted_iterator;
    using Base::erase;

    unordered_set() = default;
    unordered_set(std::initializer_list<T> values) {
        for (const T& value : values)
            insert(value);
    }

    /// Adds the value at the end of the order when it is absent. The bool tells whether it was added.
    std::pair<const_iterator, bool> insert(const T& value) { return added(this->tree_.insert(value)); }
    std::pair<const_iterator, bool> insert(T&& value) { return added(this->tree_.insert(std::move(value))); }
    /// Adds the value at a place of the order (the end when the place lies beyond it) when it is absent,
    /// so that an erased value can be put back where it stood (indexOf before the erase). A present value
    /// keeps its place. The bool tells whether it was added.
    std::pair<const_iterator, bool> insertAt(const T& value, std::size_t place) {
        const auto result = this->tree_.insert(value);
        if (!result.second)
            return {const_iterator(this->positionOf(result.first)), false};
        return {const_iterator(Base::insertAt(result.first, place)), true};
    }
    /// Removes the element at an insertion-order position; returns the position after it.
    const_iterator erase(const_iterator position) { return const_iterator(this->eraseAt(position.base())); }

    void swap(unordered_set& other) noexcept { this->swapWith(other); }
    /// The sorted position of the value, or sorted_end().
    const_sorted_iterator find(const T& value) const { return this->tree_.find(value); }

    const_iterator begin() const { return const_iterator(this->order_.cbegin()); }
    const_iterator end() const { return const_iterator(this->order_.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_sorted_iterator sorted_begin() const { return this->tree_.cbegin(); }
    const_sorted_iterator sorted_end() const { return this->tree_.cend(); }

private:
    std::pair<const_iterator, bool> added(std::pair<typename Set::iterator, bool> result) {
        if (!result.second)
            return {const_iterator(this->positionOf(result.first)), false};
        return {const_iterator(this->append(result.first)), true};
    }
};

} // namespace util
