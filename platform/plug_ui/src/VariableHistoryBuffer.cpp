/*
 * A bounded history of Variant values, kept oldest first in a ring. slots_ grows lazily up to
 * maxSize_ and head_ marks the oldest slot. size_ can be smaller than slots_.size() after pop.
 * Once the ring is full, insert overwrites the oldest value. linearize unrolls the ring to start
 * at index 0 before the ring grows or is trimmed.
 */
#include <plugin/gui/VariableHistoryBuffer.h>

#include <algorithm>

namespace plugin {
namespace gui {

namespace {
// A single static empty value lets first and last return a reference even when the history is
// empty.
const orvek::core::Variant& emptyValue() {
    static const orvek::core::Variant empty;
    return empty;
}
} // namespace

std::shared_ptr<VariableHistoryBuffer> VariableHistoryBuffer::create(std::size_t maxSize) {
    return std::make_shared<VariableHistoryBuffer>(maxSize);
}

// A maximum of 0 becomes 1, so insert always keeps at least the newest value.
VariableHistoryBuffer::VariableHistoryBuffer(std::size_t maxSize) : maxSize_(std::max<std::size_t>(maxSize, 1)) {}

void VariableHistoryBuffer::insert(const orvek::core::Variant& value) {
    if (size_ < slots_.size()) {
        // Room in the ring (after pop or clear).
        slots_[(head_ + size_) % slots_.size()] = value;
        ++size_;
    } else if (slots_.size() < maxSize_) {
        // The ring must start at index 0 before push_back. Take max 5 with slots holding three
        // values after a pop and a refill, so head_ is 1: without this step, the appended value
        // would land between the newest and the oldest.
        linearize();
        slots_.push_back(value);
        ++size_;
    } else {
        // Full: the newest takes the place of the oldest.
        slots_[head_] = value;
        head_ = (head_ + 1) % slots_.size();
    }
}

void VariableHistoryBuffer::append(const VariableHistoryBuffer& other) {
    // Appending to itself goes through a copy, because inserting into this buffer while iterating
    // it would change what the loop reads.
    if (&other == this) {
        const VariableHistoryBuffer copy(other);
        append(copy);
        return;
    }
    // Only the newest maxSize_ values of the other history can survive.
    const std::size_t skip = other.size_ > maxSize_ ? other.size_ - maxSize_ : 0;
    for (auto it = other.begin(skip); it != other.end(); ++it)
        insert(*it);
}

void VariableHistoryBuffer::pop() {
    if (size_ == 0)
        return;
    slots_[head_] = orvek::core::Variant(); // release a shared large value at once
    head_ = (head_ + 1) % slots_.size();
    --size_;
}

void VariableHistoryBuffer::clear() {
    slots_.clear();
    head_ = 0;
    size_ = 0;
}

const orvek::core::Variant& VariableHistoryBuffer::last() const {
    return size_ == 0 ? emptyValue() : at(size_ - 1);
}

const orvek::core::Variant& VariableHistoryBuffer::first() const { return size_ == 0 ? emptyValue() : at(0); }

VariableHistoryBuffer::const_iterator VariableHistoryBuffer::begin(std::size_t offset) const {
    // Offsets past the end clamp to end(), so begin(9) on five values equals end().
    return const_iterator(this, std::min(offset, size_));
}

VariableHistoryBuffer::const_iterator VariableHistoryBuffer::end() const { return const_iterator(this, size_); }

void VariableHistoryBuffer::resize(std::size_t maxSize) {
    maxSize = std::max<std::size_t>(maxSize, 1);
    // pop removes from the oldest end, so shrinking keeps the newest values.
    while (size_ > maxSize)
        pop();
    // After linearize and the resize to size_, the slot count equals the value count and head_ is
    // 0. Storage is only freed when its capacity exceeds the new maximum.
    linearize();
    slots_.resize(size_);
    if (maxSize < slots_.capacity())
        slots_.shrink_to_fit();
    maxSize_ = maxSize;
}

void VariableHistoryBuffer::linearize() {
    if (head_ == 0)
        return;
    if (size_ < slots_.size()) {
        // Gather the values into a fresh ring of exactly size_ slots.
        std::vector<orvek::core::Variant> values;
        values.reserve(slots_.size());
        for (std::size_t i = 0; i < size_; ++i)
            values.push_back(at(i));
        slots_.swap(values);
        slots_.resize(size_);
    } else {
        // A full ring is rotated in place so that the oldest value moves to index 0.
        std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(head_), slots_.end());
    }
    head_ = 0;
}

} // namespace gui
} // namespace plugin
