#pragma once

#include <orvek/core/variant/Variant.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace plugin {
namespace gui {

/// The recent values of one variable, oldest first, at most maxSize() of them: inserting into a
/// full history drops the oldest value. A run keeps the run-time value of a variable as the newest
/// entry of such a history, so a history never has a maximum size below 1.
///
/// The buffer does not lock: one thread writes while others read only under the owner's lock.
class VariableHistoryBuffer {
public:
    using value_type = orvek::core::Variant;

    /// Random-access iterator over the values, oldest first.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = orvek::core::Variant;
        using difference_type = std::ptrdiff_t;
        using pointer = const orvek::core::Variant*;
        using reference = const orvek::core::Variant&;

        const_iterator() = default;

        reference operator*() const { return buffer_->at(index_); }
        pointer operator->() const { return &buffer_->at(index_); }
        reference operator[](difference_type n) const { return buffer_->at(index_ + n); }

        const_iterator& operator++() { ++index_; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++index_; return old; }
        const_iterator& operator--() { --index_; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --index_; return old; }
        const_iterator& operator+=(difference_type n) { index_ += n; return *this; }
        const_iterator& operator-=(difference_type n) { index_ -= n; return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }

        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }
        bool operator<(const const_iterator& other) const { return index_ < other.index_; }
        bool operator>(const const_iterator& other) const { return index_ > other.index_; }
        bool operator<=(const const_iterator& other) const { return index_ <= other.index_; }
        bool operator>=(const const_iterator& other) const { return index_ >= other.index_; }

    private:
        friend class VariableHistoryBuffer;
        const_iterator(const VariableHistoryBuffer* buffer, std::size_t index) : buffer_(buffer), index_(index) {}

        const VariableHistoryBuffer* buffer_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;

    /// A new empty history holding at most maxSize values (0 counts as 1).
    static std::shared_ptr<VariableHistoryBuffer> create(std::size_t maxSize);

    explicit VariableHistoryBuffer(std::size_t maxSize = 1);

    /// Appends a value as the newest; the oldest value is dropped when the history is full.
    void insert(const orvek::core::Variant& value);
    /// Appends the values of another history, oldest first (as repeated insert).
    void append(const VariableHistoryBuffer& other);
    /// Removes the oldest value; nothing when the history is empty.
    void pop();
    /// Removes every value; the maximum size stays.
    void clear();

    /// The newest value; an empty Variant when the history is empty.
    const orvek::core::Variant& last() const;
    /// The oldest value; an empty Variant when the history is empty.
    const orvek::core::Variant& first() const;

    /// The values from the offset-th oldest on (end() when the offset is past the last value).
    const_iterator begin(std::size_t offset = 0) const;
    const_iterator end() const;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t maxSize() const { return maxSize_; }
    /// Sets the maximum size (0 counts as 1); the oldest values beyond it are dropped.
    void resize(std::size_t maxSize);

private:
    const orvek::core::Variant& at(std::size_t index) const { return slots_[(head_ + index) % slots_.size()]; }
    /// Moves the oldest value to slot 0.
    void linearize();

    // A ring over slots_, which grows up to maxSize_ as values arrive.
    std::vector<orvek::core::Variant> slots_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    std::size_t maxSize_;
};

} // namespace gui
} // namespace plugin
