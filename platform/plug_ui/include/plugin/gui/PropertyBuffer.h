#pragma once

#include <orvek/core/variant/Variant.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace plugin {
namespace gui {

/// Property values of one variable by property name ("access-mode", "debug", "visible", ...),
/// in name order.
class PropertyBuffer {
public:
    using Map = std::map<std::string, orvek::core::Variant, std::less<>>;
    using const_iterator = Map::const_iterator;

    /// A new empty buffer.
    static std::shared_ptr<PropertyBuffer> create();

    /// The entry of that name, made empty when missing; assign to it to set it.
    orvek::core::Variant& operator[](const std::string& name) { return values_[name]; }
    void set(const std::string& name, const orvek::core::Variant& value) { values_[name] = value; }
    /// The value of that name; an empty Variant when there is none.
    orvek::core::Variant get(const std::string& name) const;
    bool contains(const std::string& name) const { return values_.find(name) != values_.end(); }

    /// Sets every entry of the other buffer here (its values win).
    void merge(const PropertyBuffer& other);
    void clear() { values_.clear(); }

    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    const_iterator begin() const { return values_.begin(); }
    const_iterator end() const { return values_.end(); }

private:
    Map values_;
};

} // namespace gui
} // namespace plugin
