#pragma once

#include <string>
#include <string_view>

// The text forms of plain values, shared by the value type, the serializer, the vectors and the log. They do not
// depend on the C or C++ locale.
namespace orvek::core::text {

// Whole-text parsers: white space around the value is allowed, anything else makes them fail (false, `out`
// unchanged). Integers: decimal with an optional sign, in range. Floating point: decimal and exponent forms, "inf"
// and "nan"; a finite text beyond the type's range fails. bool: "true", "false", "1", "0" in any case.
bool parse(std::string_view text, bool& out);
bool parse(std::string_view text, char& out);
bool parse(std::string_view text, signed char& out);
bool parse(std::string_view text, unsigned char& out);
bool parse(std::string_view text, short& out);
bool parse(std::string_view text, unsigned short& out);
bool parse(std::string_view text, int& out);
bool parse(std::string_view text, unsigned int& out);
bool parse(std::string_view text, long& out);
bool parse(std::string_view text, unsigned long& out);
bool parse(std::string_view text, long long& out);
bool parse(std::string_view text, unsigned long long& out);
bool parse(std::string_view text, float& out);
bool parse(std::string_view text, double& out);

// Text forms: integers in decimal, floating point in the shortest form that reads back to the same value,
// bool as "true" or "false".
std::string format(bool value);
std::string format(char value);
std::string format(signed char value);
std::string format(unsigned char value);
std::string format(short value);
std::string format(unsigned short value);
std::string format(int value);
std::string format(unsigned int value);
std::string format(long value);
std::string format(unsigned long value);
std::string format(long long value);
std::string format(unsigned long long value);
std::string format(float value);
std::string format(double value);

// Floating point in fixed notation (no exponent), still the shortest text that reads back to the same value.
std::string formatFixed(float value);

// The text without leading and trailing white space.
std::string_view trimmed(std::string_view text);

} // namespace orvek::core::text
