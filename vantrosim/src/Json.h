#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vantrosim::json {

/// `text` as a JSON string literal, quotes included.
std::string quote(std::string_view text);
/// A number as JSON: shortest form that reads back exactly; NaN and infinities as null.
std::string number(double value);
/// A float as JSON: the shortest form that reads back to the same float.
std::string number(float value);

/// Builds one JSON object, members in the order added.
class Object {
public:
    Object& add(std::string_view key, double value);
    Object& add(std::string_view key, float value);
    Object& add(std::string_view key, int value);
    Object& add(std::string_view key, unsigned int value);
    Object& add(std::string_view key, bool value);
    Object& add(std::string_view key, std::string_view value);
    Object& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    template <class T>
    Object& add(std::string_view key, const std::vector<T>& values)
    {
        std::string array = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if constexpr (std::is_same_v<T, float>) {
                array += (i ? "," : "") + number(values[i]);
            } else {
                array += (i ? "," : "") + number(static_cast<double>(values[i]));
            }
        }
        return addRaw(key, array + "]");
    }
    /// Adds a member whose value is already JSON text.
    Object& addRaw(std::string_view key, std::string_view json);

    std::string str() const { return text_ + "}"; }

private:
    std::string text_ = "{";
};

} // namespace vantrosim::json
