/*
 * Adapts an iterator over a vector whose entries are themselves container iterators. Reading goes
 * through both levels and yields the element they point at. Stepping, comparing and subtracting
 * act only on the vector position, so iteration follows the vector's order and jumps in constant
 * time. A mutable iterator becomes a const one wherever the vector iterators convert.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace util {
namespace detail {

/// Walks a vector of container iterators and yields what they point at: the insertion-order view
/// of util::unordered_set and util::unordered_map.
template <class VectorIterator, class Value>
class InsertionOrderIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_const_t<Value>;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    InsertionOrderIterator() = default;
    explicit InsertionOrderIterator(VectorIterator position) : position_(position) {}
    /// A mutable iterator converts to a const one.
    template <class OtherIterator, class OtherValue,
              class = std::enable_if_t<std::is_convertible<OtherIterator, VectorIterator>::value>>
    InsertionOrderIterator(const InsertionOrderIterator<OtherIterator, OtherValue>& other)
        : position_(other.base()) {}

    // Two dereferences: the vector position gives the stored container iterator, which gives the
    // element.
    reference operator*() const { return **position_; }
    pointer operator->() const { return &**position_; }
    // position_[n] is the stored container iterator n places on, dereferenced once more to reach
    // its element.
    reference operator[](difference_type n) const { return *position_[n]; }

    InsertionOrderIterator& operator++() { ++position_; return *this; }
    InsertionOrderIterator operator++(int) { auto copy = *this; ++position_; return copy; }
    InsertionOrderIterator& operator--() { --position_; return *this; }
    InsertionOrderIterator operator--(int) { auto copy = *this; --position_; return copy; }
    InsertionOrderIterator& operator+=(difference_type n) { position_ += n; return *this; }
    InsertionOrderIterator& operator-=(difference_type n) { position_ -= n; return *this; }
    friend InsertionOrderIterator operator+(InsertionOrderIterator it, difference_type n) { return it += n; }
    friend InsertionOrderIterator operator-(InsertionOrderIterator it, difference_type n) { return it -= n; }
    // Both iterators must walk the same vector. For example, positions 5 and 2 give 3, the number
    // of entries between them.
    friend difference_type operator-(const InsertionOrderIterator& a, const InsertionOrderIterator& b) {
        return a.position_ - b.position_;
    }
    // Compares vector positions, not elements, so two places that reach equal values are still
    // different iterators.
    friend bool operator==(const InsertionOrderIterator& a, const InsertionOrderIterator& b) {
        return a.position_ == b.position_;
    }
    friend bool operator!=(const InsertionOrderIterator& a, const InsertionOrderIterator& b) {
        return a.position_ != b.position_;
    }
    friend bool operator<(const InsertionOrderIterator& a, const InsertionOrderIterator& b) {
        return a.position_ < b.position_;
    }

    /// The position in the vector of container iterators.
    const VectorIterator& base() const { return position_; }

private:
    // Value-initialised, so default-constructed iterators compare equal to each other.
    VectorIterator position_{};
};

} // namespace detail
} // namespace util
