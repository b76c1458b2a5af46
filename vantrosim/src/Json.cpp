/*
 * Turns values into JSON text. quote escapes a string, and the two number overloads print a double
 * or a float in the shortest form that reads back unchanged. Object grows its text one member at a
 * time: every typed add converts its value and hands it to addRaw, which writes the separating
 * comma and the quoted key.
 */
#include "Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vantrosim::json {

std::string quote(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                // Written by hand: a text of control characters is escaped by the million.
                const char escaped[] = {'\\', 'u', '0', '0', c < 0x10 ? '0' : '1', "0123456789abcdef"[c & 0xf]};
                out.append(escaped, sizeof escaped);
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string number(double value)
{
    if (!std::isfinite(value)) {
        return "null";
    }
    // Whole numbers below 1e15 in size print with no fraction, so 3.0 becomes "3". The bound keeps
    // them within the integers a double holds exactly.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // The shortest of these that reads back to the same double.
    char text[40];
    // Example: 0.1 already reads back at precision 6 as "0.1". Seventeen significant digits always
    // round-trip a double, so the last try gives a faithful text.
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

std::string number(float value)
{
    if (!std::isfinite(value)) {
        return "null";
    }
    char text[40];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

Object& Object::addRaw(std::string_view key, std::string_view json)
{
    // text_ starts as "{", so a longer text already holds a member and needs a comma first.
    if (text_.size() > 1) {
        text_ += ',';
    }
    text_ += quote(key);
    text_ += ':';
    text_ += json;
    return *this;
}

Object& Object::add(std::string_view key, double value)
{
    return addRaw(key, number(value));
}

Object& Object::add(std::string_view key, float value)
{
    return addRaw(key, number(value));
}

Object& Object::add(std::string_view key, int value)
{
    return addRaw(key, std::to_string(value));
}

Object& Object::add(std::string_view key, unsigned int value)
{
    return addRaw(key, std::to_string(value));
}

Object& Object::add(std::string_view key, bool value)
{
    return addRaw(key, value ? "true" : "false");
}

Object& Object::add(std::string_view key, std::string_view value)
{
    return addRaw(key, quote(value));
}

} // namespace vantrosim::json
