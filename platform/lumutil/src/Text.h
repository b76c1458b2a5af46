#pragma once

// Small text helpers shared by the library's sources (not installed).

#include <cctype>
#include <string>
#include <string_view>

namespace util {
namespace text {

inline bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

inline char toLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The part of the text without leading and trailing white space.
inline std::string_view trimmed(std::string_view text) {
    std::size_t start = 0, end = text.size();
    while (start < end && isSpace(text[start]))
        ++start;
    while (end > start && isSpace(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

/// The text without leading and trailing white space.
inline std::string trim(const std::string& text) { return std::string(trimmed(text)); }

/// Whether the text reads as the lower-case word, ASCII letters in any case.
inline bool equalsLowerAscii(std::string_view text, std::string_view word) {
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (toLowerAscii(text[i]) != word[i])
            return false;
    return true;
}

inline std::string toLowerAscii(std::string text) {
    for (char& c : text)
        c = toLowerAscii(c);
    return text;
}

} // namespace text
} // namespace util
