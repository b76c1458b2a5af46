#pragma once

#include <string>

namespace lumutil {
namespace gen {
namespace c {

/// The text as a C string literal, double quotes included: backslash and double quote are escaped,
/// line feed, carriage return and tab become \n, \r and \t, every other control byte and every byte
/// from 0x7F on becomes a three-digit octal escape (so UTF-8 text keeps its bytes), and a question
/// mark that follows one is escaped, so no trigraph forms. No text can end the literal early.
std::string stringLiteral(const std::string& text);

} // namespace c
} // namespace gen
} // namespace lumutil
