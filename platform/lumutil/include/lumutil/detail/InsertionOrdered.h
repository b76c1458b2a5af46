#pragma once

#include <lumutil/detail/InsertionOrderIterator.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace util {
namespace detail {

/// The common part of util::unordered_set and util::unordered_map: a sorted tree (std::set or
/// std::map) plus a vector of iterators into it in the order of first insertion. KeyOf extracts
/// the key from a tree element.
template <class Tree, class KeyOf>
class InsertionOrdered {
protected:
    using Order = std::vector<typename Tree::iterator>;
    using Key = typename Tree::key_type;

public:
    using size_type = std::size_t;

    size_type size() const { return tree_.size(); }
    bool empty() const { return tree_.empty(); }
    size_type count(const Key& key) const { return tree_.count(key); }
    bool contains(const Key& key) const { return tree_.find(key) != tree_.end(); }
    /// The key's place in the insertion order; -1 when it is absent.
    long indexOf(const Key& key) const {
        const auto found = tree_.find(key);
        if (found == tree_.end())
            return -1;
        return static_cast<long>(positionOf(found) - order_.cbegin());
    }

    /// Removes the key; returns the number of elements removed (0 or 1).
    size_type erase(const Key& key) {
        const auto found = tree_.find(key);
        if (found == tree_.end())
            return 0;
        order_.erase(std::find(order_.begin(), order_.end(), found));
        tree_.erase(found);
        return 1;
    }
    void clear() {
        order_.clear();
        tree_.clear();
    }
    /// Makes room in the insertion order for that many entries.
    void reserve(size_type count) { order_.reserve(count); }

protected:
    InsertionOrdered() = default;
    /// The copy's order points into the copy's own tree.
    InsertionOrdered(const InsertionOrdered& other) : tree_(other.tree_) {
        order_.reserve(other.order_.size());
        for (const auto& element : other.order_)
            order_.push_back(tree_.find(KeyOf()(*element)));
    }
    InsertionOrdered(InsertionOrdered&& other) noexcept { swapWith(other); }
    InsertionOrdered& operator=(const InsertionOrdered& other) {
        if (this != &other) {
            InsertionOrdered copy(other);
            swapWith(copy);
        }
        return *this;
    }
    InsertionOrdered& operator=(InsertionOrdered&& other) noexcept {
        InsertionOrdered moved(std::move(other));
        swapWith(moved);
        return *this;
    }
    ~InsertionOrdered() = default;

    void swapWith(InsertionOrdered& other) noexcept {
        tree_.swap(other.tree_);
        order_.swap(other.order_);
    }
    /// Appends a newly inserted element to the order.
    typename Order::const_iterator append(typename Tree::iterator element) {
        order_.push_back(element);
        return order_.cend() - 1;
    }
    /// Puts a newly inserted element at a place of the order (the end when the place lies beyond it).
    typename Order::const_iterator insertAt(typename Tree::iterator element, std::size_t place) {
        const std::size_t index = std::min(place, order_.size());
        return order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(index), element);
    }
    /// Where an element stands in the order.
    typename Order::const_iterator positionOf(typename Tree::const_iterator element) const {
        return std::find_if(order_.cbegin(), order_.cend(),
                            [&](const typename Tree::iterator& entry) { return &*entry == &*element; });
    }
    /// Removes the element at an order position; returns the position that follows.
    typename Order::const_iterator eraseAt(typename Order::const_iterator position) {
        const auto index = position - order_.cbegin();
        tree_.erase(*position);
        order_.erase(order_.begin() + index);
        return order_.cbegin() + index;
    }

    Tree tree_;
    Order order_;
};

} // namespace detail
} // namespace util
