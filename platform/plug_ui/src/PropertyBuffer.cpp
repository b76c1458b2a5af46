/*
 * Holds named property values. get gives an empty Variant for unknown names, and merge copies in
 * every value of another buffer, overwriting values with the same name.
 */
#include <plugin/gui/PropertyBuffer.h>

namespace plugin {
namespace gui {

std::shared_ptr<PropertyBuffer> PropertyBuffer::create() { return std::make_shared<PropertyBuffer>(); }

orvek::core::Variant PropertyBuffer::get(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? orvek::core::Variant() : it->second;
}

void PropertyBuffer::merge(const PropertyBuffer& other) {
    for (const auto& [name, value] : other.values_)
        values_[name] = value;
}

} // namespace gui
} // namespace plugin
