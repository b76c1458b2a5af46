#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace lumgen {
namespace sim {
namespace session {

/// Orders the shared pointers that key a run's session maps by the address of their object, and
/// finds entries by plain pointer too.
struct ByAddress {
    using is_transparent = void;
    template <class T>
    static const void* address(const std::shared_ptr<T>& p) {
        return p.get();
    }
    static const void* address(const void* p) { return p; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return address(a) < address(b);
    }
};

/// The value filed under the key in a map guarded by the mutex; empty when there is none.
template <class Map, class Key>
typename Map::mapped_type lookUp(const Map& map, std::mutex& mutex, const Key& key) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = map.find(key);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

/// The values of a map, in key order; the caller holds the map's mutex.
template <class Map>
std::vector<typename Map::mapped_type> valuesOf(const Map& map) {
    std::vector<typename Map::mapped_type> values;
    values.reserve(map.size());
    for (const auto& entry : map)
        values.push_back(entry.second);
    return values;
}

/// Removes the entry of the key from a map guarded by the mutex and hands its value out, so that the
/// caller lets it go without the mutex; empty when there was none.
template <class Map, class Key>
typename Map::mapped_type takeOut(Map& map, std::mutex& mutex, const Key& key) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = map.find(key);
    if (found == map.end())
        return typename Map::mapped_type();
    typename Map::mapped_type taken = std::move(found->second);
    map.erase(found);
    return taken;
}

} // namespace session
} // namespace sim
} // namespace lumgen
