/*
 * Wraps a std::vector in Shared, so copies of a Sequence point at one vector until one of them
 * changes. Const members read through get() and never copy. Non-const members that can alter
 * elements go through mutate(), which first gives this copy its own vector while another copy
 * still holds it. Vector and List inherit all of this.
 */
#pragma once

#include <orvek/core/detail/Shared.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace orvek::core::detail {

// The shared, copy-on-write dynamic array behind Vector and List. Reading never copies; the first change of a
// shared instance copies it. Non-const iteration and indexing count as changes.
template <class T>
class Sequence {
public:
    using value_type = T;
    using size_type = std::size_t;
    using container = std::vector<T>;
    using iterator = typename container::iterator;
    using const_iterator = typename container::const_iterator;
    using reference = typename container::reference;
    using const_reference = typename container::const_reference;

    Sequence() = default;
    Sequence(size_type count, const T& value) : m_data(container(count, value)) {}
    Sequence(std::initializer_list<T> values) : m_data(container(values)) {}
    Sequence(const container& values) : m_data(values) {}
    Sequence(container&& values) : m_data(std::move(values)) {}

    size_type size() const noexcept { return m_data.get().size(); }
    bool empty() const noexcept { return m_data.get().empty(); }
    bool isEmpty() const noexcept { return empty(); }

    const_reference operator[](size_type index) const { return m_data.get()[index]; }
    // Even a read through a non-const Sequence copies a shared vector here, so read through a
    // const reference to avoid that.
    reference operator[](size_type index) { return m_data.mutate()[index]; }
    const_reference at(size_type index) const { return m_data.get().at(index); }
    const_reference front() const { return m_data.get().front(); }
    const_reference back() const { return m_data.get().back(); }

    const_iterator begin() const noexcept { return m_data.get().begin(); }
    const_iterator end() const noexcept { return m_data.get().end(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    // begin() detaches first, so end() then finds the vector unshared and points into the same
    // copy.
    iterator begin() { return m_data.mutate().begin(); }
    iterator end() { return m_data.mutate().end(); }

    void push_back(const T& value) { m_data.mutate().push_back(value); }
    void push_back(T&& value) { m_data.mutate().push_back(std::move(value)); }
    void append(const T& value) { push_back(value); }
    void append(T&& value) { push_back(std::move(value)); }
    void resize(size_type count) { m_data.mutate().resize(count); }
    void resize(size_type count, const T& value) { m_data.mutate().resize(count, value); }
    void reserve(size_type count) { m_data.mutate().reserve(count); }
    // Drops this copy's share instead of emptying the vector, so other copies keep their elements
    // and nothing is copied.
    void clear() { m_data = Shared<container>(); }
    void removeAt(size_type index)
    {
        auto& data = m_data.mutate();
        // The index must be below size(); erasing at or past the end is undefined.
        data.erase(data.begin() + static_cast<std::ptrdiff_t>(index));
    }
    bool contains(const T& value) const
    {
        // Inside this const member, begin() and end() pick the const overloads, so a lookup never
        // detaches.
        return std::find(begin(), end(), value) != end();
    }

    // The reference stays valid only until this Sequence next changes or detaches.
    const container& toStdVector() const noexcept { return m_data.get(); }

    // True when both share one instance (no copy was made since one was copied from the other).
    bool isSharedWith(const Sequence& other) const noexcept { return m_data.sharesWith(other.m_data); }

    bool operator==(const Sequence& other) const
    {
        // Two sharers are equal without any comparison. Otherwise the elements are compared, so
        // {1, 2} equals a separately built {1, 2}.
        return m_data.sharesWith(other.m_data) || m_data.get() == other.m_data.get();
    }
    bool operator!=(const Sequence& other) const { return !(*this == other); }

private:
    Shared<container> m_data;
};

} // namespace orvek::core::detail
