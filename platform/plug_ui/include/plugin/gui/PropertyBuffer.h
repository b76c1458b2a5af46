#pragma once

#include <orvek/core/variant/Variant.h>

#include <map>
#include <memory>
#include <string>

namespace plugin {
namespace gui {

/// Properties of a variable by name: the ones a variable reports, or those that changed during a
/// run since the last poll. Header-only, so the engine can fill it without the widget library.
class PropertyBuffer {
public:
    using Properties = std::map<std::string, orvek::core::variant::Variant>;
    using const_iterator = Properties::const_iterator;

    static std::shared_ptr<PropertyBuffer> create() { return std::make_shared<PropertyBuffer>(); }

    /// The value under the name, made empty on first use.
    orvek::core::variant::Variant& operator[](const std::string& name) { return properties_[name]; }
    /// The value under the name, or null.
    const orvek::core::variant::Variant* find(const std::string& name) const {
        const auto found = properties_.find(name);
        return found == properties_.end() ? nullptr : &found->second;
    }

    bool empty() const { return properties_.empty(); }
    std::size_t size() const { return properties_.size(); }
    void clear() { properties_.clear(); }
    const_iterator begin() const { return properties_.begin(); }
    const_iterator end() const { return properties_.end(); }

private:
    Properties properties_;
};

} // namespace gui
} // namespace plugin
