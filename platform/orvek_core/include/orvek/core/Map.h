#pragma once

#include <orvek/core/detail/Shared.h>

#include <cstddef>
#include <functional>
#include <map>

namespace orvek::core {

// An implicitly shared ordered map: copies share their contents until one of them is changed. Indexing a missing
// key inserts it; iteration runs in key order. Non-const iteration and indexing count as changes.
template <class K, class V, class Compare = std::less<K>>
class Map {
public:
    using container = std::map<K, V, Compare>;
    using key_type = K;
    using mapped_type = V;
    using value_type = typename container::value_type;
    using size_type = std::size_t;
    using iterator = typename container::iterator;
    using const_iterator = typename container::const_iterator;

    Map() = default;
    Map(std::initializer_list<value_type> values) : m_data(container(values)) {}
    Map(const Map&) = default;
    Map(Map&&) noexcept = default;
    Map& operator=(const Map&) = default;
    Map& operator=(Map&&) noexcept = default;
    virtual ~Map() = default;

    size_type size() const noexcept { return m_data.get().size(); }
    bool empty() const noexcept { return m_data.get().empty(); }
    bool isEmpty() const noexcept { return empty(); }
    bool contains(const K& key) const { return m_data.get().count(key) != 0; }

    V& operator[](const K& key) { return m_data.mutate()[key]; }
    // The value under `key`, or the fallback when there is none (nothing is inserted).
    V value(const K& key, const V& fallback = V()) const
    {
        const auto it = m_data.get().find(key);
        return it == m_data.get().end() ? fallback : it->second;
    }

    void insert(const K& key, const V& value) { m_data.mutate()[key] = value; }
    size_type remove(const K& key) { return contains(key) ? m_data.mutate().erase(key) : 0; }
    void clear() { m_data = detail::Shared<container>(); }

    const_iterator find(const K& key) const { return m_data.get().find(key); }
    const_iterator begin() const noexcept { return m_data.get().begin(); }
    const_iterator end() const noexcept { return m_data.get().end(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    iterator find(const K& key) { return m_data.mutate().find(key); }
    iterator begin() { return m_data.mutate().begin(); }
    iterator end() { return m_data.mutate().end(); }

    bool operator==(const Map& other) const
    {
        return m_data.sharesWith(other.m_data) || m_data.get() == other.m_data.get();
    }
    bool operator!=(const Map& other) const { return !(*this == other); }

private:
    detail::Shared<container> m_data;
};

} // namespace orvek::core
