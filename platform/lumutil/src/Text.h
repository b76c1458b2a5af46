#pragma once

// Small text helpers shared by the library's sources (not installed).

#include <cctype>
#include <string>

namespace util {
namespace text {

inline bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

inline char toLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The text without leading and trailing white space.
inline std::string trim(const std::string& text) {
    std::size_t start = 0, end = text.size();
    while (start < end && isSpace(text[start]))
        ++start;
    while (end > start && isSpace(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

inline std::string toLowerAscii(std::string text) {
    for (char& c : text)
        c = toLowerAscii(c);
    return text;
}

} // namespace text
} // namespace util
