#pragma once

// Searching the output of a program run in whole-program tests.

#include <string>

namespace e2e {

inline bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

inline bool endsWith(const std::string& text, const std::string& piece) {
    return text.size() >= piece.size() && text.compare(text.size() - piece.size(), piece.size(), piece) == 0;
}

} // namespace e2e
